/*
 * Passes show, toggle and hide to the installed presenter, and asks it for visibility instead of
 * keeping a flag.
 */
#include "app/ContextOverlay.h"

void ContextOverlay::show()
{
    if (!model || !presenter)
        return;
    presenter->present(*model);
}

void ContextOverlay::toggle()
{
    if (presenter && presenter->isVisible())
        orderOut();
    else
        show();
}

void ContextOverlay::orderOut()
{
    if (presenter)
        presenter->orderOut();
}
