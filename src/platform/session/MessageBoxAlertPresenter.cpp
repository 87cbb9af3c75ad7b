#include "platform/session/MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace kavri {

namespace {

// Escape and the close button dismiss an alert none of whose buttons cancels: it answers none.
class DismissWithoutChoice final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (!escape && event->type() != QEvent::Close)
            return false;
        static_cast<QMessageBox*>(watched)->done(-1);
        return true;
    }
};

constexpr const char* dismissedProperty = "kavriDismissed";

QString nameFor(const QString& title) {
    return QStringLiteral("alert:") + title;
}

// Titles and messages carry text from outside (an account's address): shown as written, with no
// link the label would open itself. Each label is made plain before it gets its text, since a
// label laid out as rich text loads the images its text names.
void makePlain(QLabel* label) {
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(label->textInteractionFlags() &
                                   ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

// The box's text and informative text, both plain: QMessageBox's own text format reaches only
// the first label, and it makes the informative label (rich-text ready, opening links) on the
// first informative text it gets.
void setPlainTexts(QMessageBox& box, const QString& text, const QString& informativeText) {
    box.setTextFormat(Qt::PlainText);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        makePlain(label);
    box.setText(text);
    if (informativeText.isEmpty())
        return;
    box.setInformativeText(QStringLiteral(" "));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        makePlain(label);
    box.setInformativeText(informativeText);
}

// Room the desktop's title bar keeps beside the title: the window's icon and its buttons.
constexpr int titleBarRoom = 140;

// The desktop cuts a title wider than the window: the box is made as wide as its title needs in
// a bold face, as title bars draw it, as far as the box's own limit allows. A message box sizes
// itself to its layout when shown, so the width is asked of the layout.
void keepTitleWhole(QMessageBox& box, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(title) + titleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

void MessageBoxAlertPresenter::present(const Alert& alert, std::function<void(int chosen)> chosen) {
    auto* box = new QMessageBox(alert.destructive ? QMessageBox::Warning : QMessageBox::Information,
                                alert.title, QString());
    setPlainTexts(*box, alert.title, alert.message);
    box->setObjectName(nameFor(alert.title));
    // A message box is modal by default (QDialog::setModal): switch that off too.
    box->setModal(alert.modal);
    box->setWindowModality(alert.modal ? Qt::ApplicationModal : Qt::NonModal);
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        const auto role = alert.destructive ? QMessageBox::DestructiveRole
                          : i == 0          ? QMessageBox::AcceptRole
                                            : QMessageBox::RejectRole;
        auto* button = box->addButton(alert.buttons[i], role);
        if (i == 0)
            box->setDefaultButton(button);
        buttons.append(button);
    }
    keepTitleWhole(*box, alert.title);
    if (alert.destructive && alert.buttons.size() > 1)
        box->installEventFilter(new DismissWithoutChoice(box));
    // Not exec(): a nested event loop would run other work in the middle of the caller's.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, chosen = std::move(chosen)] {
        // A dismissed box may still name its escape button as clicked.
        const auto index = box->property(dismissedProperty).toBool()
                               ? -1
                               : static_cast<int>(buttons.indexOf(box->clickedButton()));
        box->deleteLater();
        if (chosen)
            chosen(index);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

void MessageBoxAlertPresenter::dismiss(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        // A box that already answered is hidden and waits for deletion: it answers once.
        if (auto* box = qobject_cast<QMessageBox*>(window);
            box && box->isVisible() && box->objectName() == nameFor(title)) {
            box->setProperty(dismissedProperty, true);
            box->reject();
        }
}

} // namespace kavri
