/*
 * Every operation replaces the clipboard through one helper, so declaring and clearing both leave
 * an empty text value there, not an empty clipboard.
 */
#include "core/ClipboardAccess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kavri {

namespace {

void setPlainText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard->setMimeData(data);
}

} // namespace

void ClipboardAccessor::declareStringType() {
    setPlainText(QString());
}

void ClipboardAccessor::copy(const QString& text) {
    setPlainText(text);
}

void ClipboardAccessor::clear() {
    setPlainText(QString());
}

} // namespace kavri
