#pragma once

#include "platform/LoginItems.h"

#include <QString>

/// Launch at login as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/kavrino.desktop.
/// It counts as enabled while the file exists and says neither Hidden=true nor
/// X-GNOME-Autostart-enabled=false. There is no state that awaits approval.
class XdgLoginItems : public LoginItems
{
public:
    /// `executable` is what the entry starts; `configHome` replaces $XDG_CONFIG_HOME when set.
    explicit XdgLoginItems(QString executable, QString configHome = {});

    Status status() const override;
    void registerItem() override;
    void unregisterItem() override;

    QString entryPath() const;

private:
    QString m_executable;
    QString m_configHome;
};
