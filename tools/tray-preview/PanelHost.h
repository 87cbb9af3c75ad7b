#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QWidget>

namespace kavri::preview {

// A dark top panel that hosts one StatusNotifierItem as a desktop's panel does: it reads the
// item's icon and label over its own bus connection, follows their change signals, and sends
// a click to the item. Clicks are reported at the panel's bottom edge, where a desktop's
// reserved panel area would push a pop-up anyway.
class PanelHost final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 28;

    PanelHost(QString itemService, const QRect& screen);
    ~PanelHost() override;

    // Asks the item for its look; `changed` follows when it answered.
    void refresh();
    // Clicks the item as the user would, with the left button.
    void clickItem();
    QRect itemRect() const;

Q_SIGNALS:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void itemChanged();

private:
    void read(const QString& property, std::function<void(const QVariant&)> apply);

    QString itemService_;
    QDBusConnection bus_;
    QString label_;
    QImage icon_;
};

} // namespace kavri::preview
