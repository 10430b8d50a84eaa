/*
 * Works out a dialog's place from its present size and the screen's, so the dialog must have its
 * final size before the call.
 */
#include "core/centre_dialog.h"

#include "core/twips.h"

#include <QGuiApplication>
#include <QWidget>

void CentreDialog(QWidget &dialog, const QSize &screen)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // In twips, as the dialogs' layouts are.
    const int screenWidth = screen.width() * TwipsPerPixel;
    const int screenHeight = screen.height() * TwipsPerPixel;
    const int width = dialog.width() * TwipsPerPixel;
    const int height = dialog.height() * TwipsPerPixel;
    // On a screen 1000 pixels high, a dialog of 200 gets its top at 425 - 100 = 325; one of 900
    // would get -25, which becomes 0 below.
    int top = int(screenHeight * 0.85) / 2 - height / 2;
    const int left = screenWidth / 2 - width / 2;
    QGuiApplication::restoreOverrideCursor();
    if (top < 0)
        top = 0;
    dialog.move(px(left), px(top));
}
