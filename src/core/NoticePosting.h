#pragma once

#include <QString>

namespace kavri {

// A system notification that tells the user something went wrong (not an alert).
class NoticePosting {
public:
    virtual ~NoticePosting() = default;
    virtual void postNotice(const QString& title, const QString& body) = 0;
};

} // namespace kavri
