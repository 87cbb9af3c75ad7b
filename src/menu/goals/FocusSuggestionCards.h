#pragma once

// The two cards that offer a focus session unasked: for a lone event, and once a day. Both
// are a strip of colour, an umbrella, a title and a column with the focus and dismiss
// buttons; the column fades to 0.2 while a start is under way, whoever asked for it, and the title
// then says a session is starting. A failed start outlines the card.

#include "calendar/events/EventInfoExtracting.h"
#include "focus/FocusSuggestionViewModels.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace kavri {

class StyledButton;

class FocusSuggestionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 56;

    QColor stripColor() const;
    QLabel* title() const { return title_; }
    StyledButton* focusButton() const { return focus_; }
    StyledButton* dismissButton() const { return dismiss_; }

protected:
    FocusSuggestionCard(FocusSuggestionCardModel* model, const QString& title, const QString& focusText,
                        const QString& dismissText, QWidget* parent);
    // The strip's colour now.
    virtual QColor currentStripColor() const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    FocusSuggestionCardModel* model_;
    QLabel* title_;
    const QString titleText_;
    StyledButton* focus_;
    StyledButton* dismiss_;
    QWidget* column_;
    bool failureShown_ = false;
};

class FocusSuggestionView final : public FocusSuggestionCard {
    Q_OBJECT
public:
    FocusSuggestionView(std::shared_ptr<FocusSuggestionViewModel> viewModel, AnyEventPtr event,
                        QWidget* parent = nullptr);

protected:
    QColor currentStripColor() const override;

private:
    std::shared_ptr<FocusSuggestionViewModel> viewModel_;
    AnyEventPtr event_;
};

class FocusDailySuggestionView final : public FocusSuggestionCard {
    Q_OBJECT
public:
    explicit FocusDailySuggestionView(std::shared_ptr<FocusDailySuggestionViewModel> viewModel,
                                      QWidget* parent = nullptr);

protected:
    QColor currentStripColor() const override;

private:
    std::shared_ptr<FocusDailySuggestionViewModel> viewModel_;
};

} // namespace kavri
