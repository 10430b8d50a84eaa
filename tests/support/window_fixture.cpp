/*
 * Clicks on whichever of three named pictures is visible, looking it up afresh for the release, so
 * a press that changes the visible picture is still followed.
 */
#include "window_fixture.h"

QWidget *WindowFixture::visibleStripPicture() const
{
    for (const char *name : {"Picture4", "Picture2", "Picture3"}) {
        auto *picture = window->findChild<QWidget *>(QString::fromLatin1(name));
        if (picture && picture->isVisible())
            return picture;
    }
    return nullptr;
}

void WindowFixture::pressTab(int x, Qt::MouseButton button)
{
    QTest::mousePress(visibleStripPicture(), button, Qt::NoModifier, QPoint(x, 10));
    QTest::mouseRelease(visibleStripPicture(), button, Qt::NoModifier, QPoint(x, 10));
}
