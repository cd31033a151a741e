#pragma once

#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "ui/shell/ContentView.h"

/// The platform services that the library window's pages and sheets are given, in memory.
struct WindowServicesFixture
{
    FakeFileDialogs fileDialogs;
    FakeAccessibility accessibility;
    FakeClock clock;
    FakeKeyboardLayout keyboardLayout;

    ContentView::Services services(Preferences &store)
    {
        return ContentView::Services{fileDialogs, accessibility, store, clock, keyboardLayout};
    }
};
