#pragma once

#include <QWidget>

#include <memory>

namespace kavri {

class MailComposing;
class UrlOpening;

// Writes to support.
class FeedbackSettingsViewModel final {
public:
    explicit FeedbackSettingsViewModel(std::shared_ptr<MailComposing> mailComposer)
        : mailComposer_(std::move(mailComposer)) {}
    void contactTeam();

private:
    std::shared_ptr<MailComposing> mailComposer_;
};

// The feedback page: the community, feedback on the web, and the support address.
class FeedbackSettingsView final : public QWidget {
    Q_OBJECT
public:
    FeedbackSettingsView(FeedbackSettingsViewModel viewModel, std::shared_ptr<UrlOpening> urlOpener,
                         QWidget* parent = nullptr);

private:
    FeedbackSettingsViewModel viewModel_;
    std::shared_ptr<UrlOpening> urlOpener_;
};

} // namespace kavri
