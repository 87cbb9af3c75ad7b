#pragma once

// Lets code outside a scrolling list scroll it. A ListScrollingHelper placed inside the list's
// content tells the proxy where it sits; the proxy finds the enclosing scroll area once and
// keeps it, then scrolls it to the top, the bottom or a given position, animated over 3 s.
// Positions are kept within the scroll range: "bottom" on content shorter than the visible
// area is the top.

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <variant>

class QAbstractScrollArea;
class QPropertyAnimation;

namespace kavri {

class ListScrollingProxy final {
public:
    struct Top {};
    struct Bottom {};
    struct Point {
        QPointF point; // only the vertical coordinate is used
    };
    using ScrollTarget = std::variant<Top, Bottom, Point>;

    static constexpr int animationMilliseconds = 3000;

    ListScrollingProxy() = default;
    ~ListScrollingProxy();
    ListScrollingProxy(const ListScrollingProxy&) = delete;
    ListScrollingProxy& operator=(const ListScrollingProxy&) = delete;

    QWidget* sampleView() const { return sampleView_; }
    QAbstractScrollArea* scrollView() const { return scrollView_; }

    // Remembers `view`; the first attach that finds an enclosing scroll area fixes it.
    void attach(QWidget* view);
    // Does nothing while no scroll area is known.
    void scrollTo(const ScrollTarget& target);

private:
    static QAbstractScrollArea* enclosingScrollArea(QWidget* view);

    QPointer<QWidget> sampleView_;
    QPointer<QAbstractScrollArea> scrollView_;
    QPointer<QPropertyAnimation> animation_;
};

// An invisible, empty widget to place inside a list's content: it attaches itself to its proxy
// when it is shown or moved to another parent. The list's view and the code that scrolls it
// share the proxy.
class ListScrollingHelper final : public QWidget {
public:
    explicit ListScrollingHelper(std::shared_ptr<ListScrollingProxy> proxy, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    std::shared_ptr<ListScrollingProxy> proxy_;
};

} // namespace kavri
