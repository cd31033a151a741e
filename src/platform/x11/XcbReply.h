#pragma once

#include <cstdlib>
#include <memory>

struct XcbFree
{
    void operator()(void *pointer) const { std::free(pointer); }
};

/// An xcb reply, event or error, which the caller frees with free().
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;
