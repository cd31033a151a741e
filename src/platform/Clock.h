#pragma once

#include <QDate>

/// Today's date in the user's calendar and time zone.
class Clock
{
public:
    virtual ~Clock() = default;

    /// Today's local date; an invalid date when it can't be told.
    virtual QDate today() const = 0;
};
