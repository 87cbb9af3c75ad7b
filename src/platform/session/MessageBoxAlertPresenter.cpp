#include "platform/session/MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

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

// The window the alert sits over: the one it names, else the active window when that is an
// ordinary one (not a menu or a tool tip).
QWidget* windowFor(const Alert& alert) {
    if (alert.over)
        return alert.over->window();
    QWidget* active = QApplication::activeWindow();
    if (active && (active->windowType() == Qt::Window || active->windowType() == Qt::Dialog))
        return active;
    return nullptr;
}

bool isOnScreen(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return window.isVisible() && handle && handle->isExposed();
}

constexpr int onScreenWaitMs = 5000;
constexpr const char* waitingProperty = "kavriWaitingForItsWindow";

void show(QMessageBox* box) {
    box->show();
    box->raise();
    box->activateWindow();
}

// Shows a dialog of a window once the window is on the screen: a window manager takes a window
// as a dialog's parent only once it manages it (mutter logs "Invalid WM_TRANSIENT_FOR" for one it
// does not manage yet, and places the dialog as it likes, in the screen's corner). A window that
// is not on the screen in a moment, or goes, has the dialog shown on its own, centred over where
// the window is.
class ShowOverOnceOnScreen final : public QObject {
public:
    ShowOverOnceOnScreen(QMessageBox* box, QWidget* window)
        : QObject(box)
        , box_(box)
        , window_(window) {
        box->setProperty(waitingProperty, true);
        if (!window->isVisible()) {
            showAlone();
            return;
        }
        window->windowHandle()->installEventFilter(this);
        window->installEventFilter(this);
        connect(box, &QDialog::finished, this, [this] { finish(); });
        QTimer::singleShot(onScreenWaitMs, this, [this] { showAlone(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_ && isOnScreen(*window_))
            QTimer::singleShot(0, this, [this] { showOver(); });
        else if (watched == window_.data() && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] { showAlone(); });
        return false;
    }

private:
    void showOver() {
        if (!window_ || !isOnScreen(*window_)) {
            showAlone();
            return;
        }
        if (finish())
            show(box_);
    }
    void showAlone() {
        if (!finish())
            return;
        const Qt::WindowModality modality = box_->windowModality();
        const QRect over = window_ ? window_->frameGeometry() : QRect();
        box_->setParent(nullptr, box_->windowFlags());
        box_->setWindowModality(modality);
        if (over.isValid()) {
            box_->adjustSize();
            QRect frame = box_->frameGeometry();
            frame.moveCenter(over.center());
            box_->move(frame.topLeft());
        }
        show(box_);
    }

    // False once the dialog was shown or answered.
    bool finish() {
        if (!box_->property(waitingProperty).toBool())
            return false;
        box_->setProperty(waitingProperty, false);
        return true;
    }

    QMessageBox* box_;
    QPointer<QWidget> window_;
};

} // namespace

void MessageBoxAlertPresenter::present(const Alert& alert, std::function<void(int chosen)> chosen) {
    QWidget* over = windowFor(alert);
    // A dialog of its window: Qt centres it over the window and names it as its parent.
    auto* box = new QMessageBox(alert.destructive ? QMessageBox::Warning : QMessageBox::Information,
                                alert.title, QString(), QMessageBox::NoButton, over);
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
    // Answered once: by a button, or by going without one (also with the window it belongs to).
    auto answer = std::make_shared<std::function<void(int)>>(std::move(chosen));
    // Not exec(): a nested event loop would run other work in the middle of the caller's.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answer] {
        // A dismissed box may still name its escape button as clicked.
        const auto index = box->property(dismissedProperty).toBool()
                               ? -1
                               : static_cast<int>(buttons.indexOf(box->clickedButton()));
        box->deleteLater();
        if (auto fn = std::exchange(*answer, nullptr))
            fn(index);
    });
    QObject::connect(box, &QObject::destroyed, [answer] {
        if (auto fn = std::exchange(*answer, nullptr))
            fn(-1);
    });
    if (over && !isOnScreen(*over))
        new ShowOverOnceOnScreen(box, over);
    else
        show(box);
}

void MessageBoxAlertPresenter::dismiss(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        // A box that already answered is hidden and waits for deletion: it answers once. One
        // waiting for its window is up as far as its sender knows.
        if (auto* box = qobject_cast<QMessageBox*>(window);
            box && (box->isVisible() || box->property(waitingProperty).toBool()) &&
            box->objectName() == nameFor(title)) {
            box->setProperty(dismissedProperty, true);
            box->reject();
        }
}

} // namespace kavri
