#pragma once

#include <QString>

/// XDG base directories. A relative value of an XDG variable is ignored, as the base-directory
/// rules require, and the default under $HOME applies.
namespace XdgPaths {
QString configHome();
QString dataHome();
QStringList dataDirs();
QString runtimeDir();
}  // namespace XdgPaths
