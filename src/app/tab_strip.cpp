/*
 * Paints the tab bar and its three strip pictures, and turns a mouse press on a picture into a
 * distance in twips, the unit in which tabAt picks the slot.
 */
#include "app/tab_strip.h"

#include "app/artwork.h"
#include "core/twips.h"

#include <QMouseEvent>
#include <QPainter>

TabBarPicture::TabBarPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(px(510));
    setAutoFillBackground(true);
}

int TabBarPicture::shownTab() const
{
    for (const TabPicture *picture : findChildren<TabPicture *>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the picture itself is hidden within the bar, so the answer is right even
        // while the whole window is not yet shown.
        if (picture->isVisibleTo(this))
            return picture->front();
    }
    return 0;
}

void TabBarPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTabBarBands(painter, width());
}

TabPicture::TabPicture(int front, QWidget *parent) : QWidget(parent), front_(front)
{
    setGeometry(0, 0, px(5400), px(495));
    setCursor(Qt::ArrowCursor);
}

void TabPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTabStrip(painter, front_);
}

void TabPicture::mousePressEvent(QMouseEvent *event)
{
    emit pressed(twipsFromPixels(event->position().x()));
    event->accept();
}
