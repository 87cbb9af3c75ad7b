#pragma once

// The running card the menu shows, built on an app signed in at the local back-end, for tests that
// click it.

#include "LateAnswersFixture.h"
#include "focus/FocusActionViewModel.h"
#include "menu/focus/FocusActionView.h"

#include <QAbstractButton>
#include <QColor>

#include <memory>

namespace kavri::test {

class FocusCardOnLocalBackend : public LateAnswersEndToEndTest {
protected:
    void TearDown() override {
        card.reset();
        LateAnswersEndToEndTest::TearDown();
    }
    // The card at the menu's width.
    void showCard() {
        card = std::make_unique<FocusActionView>(
            FocusActionView::Dependencies{container->resolve<FocusActionViewModel>(), focus, nullptr,
                                          nullptr},
            QColor(Qt::blue));
        card->resize(392 - 2 * 24, 56);
        card->show();
    }
    QAbstractButton* button(const char* name) const {
        auto* found = card->findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    std::unique_ptr<FocusActionView> card;
};

} // namespace kavri::test
