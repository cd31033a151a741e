#pragma once

#include <QFlags>

/// Device-independent modifier flags, as the global monitors report them.
/// Option is Alt and Command is Super on a Linux keyboard; NumLock is never reported.
enum class ModifierFlag : quint32 {
    capsLock = 1u << 16,
    shift = 1u << 17,
    control = 1u << 18,
    option = 1u << 19,
    command = 1u << 20,
    function = 1u << 23,
};
Q_DECLARE_FLAGS(ModifierFlags, ModifierFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModifierFlags)
