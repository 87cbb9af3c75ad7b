#include "platform/session/MessageBoxAlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavri {

void MessageBoxAlertPresenter::present(const Alert& alert, std::function<void(int chosen)> chosen) {
    auto* box = new QMessageBox(alert.destructive ? QMessageBox::Warning : QMessageBox::Information,
                                alert.title, alert.title);
    box->setInformativeText(alert.message);
    box->setWindowModality(Qt::ApplicationModal);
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
    // Not exec(): a nested event loop would run other work in the middle of the caller's.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, chosen = std::move(chosen)] {
        const auto index = static_cast<int>(buttons.indexOf(box->clickedButton()));
        box->deleteLater();
        if (chosen)
            chosen(index);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace kavri
