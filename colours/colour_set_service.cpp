#include "app/app.h"
#include "colours/palette_service.h"

// Colour sets and the palette. Until they are part of the build the
// colour-set submenu stays empty and nothing is saved.

void App::MakeColorSet()
{
    SCount = 0;
}

void App::SaveCSD()
{
}

void App::MLoadCSetAction(int)
{
}

void App::MSaveCSetAction()
{
}

void App::MCSListAction()
{
}

void toggleColourPalette()
{
}

void showColourPalette()
{
}

std::optional<QPoint> colourPalettePosition()
{
    return std::nullopt;
}
