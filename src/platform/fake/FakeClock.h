#pragma once

#include "platform/Clock.h"

/// A clock that shows the date a test sets.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDate today = QDate(2025, 1, 1)) : m_today(today) {}

    QDate today() const override { return m_today; }
    void setToday(QDate today) { m_today = today; }

private:
    QDate m_today;
};
