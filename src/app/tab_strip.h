#pragma once

#include <QWidget>

// Picture1: the bar docked along the bottom of the main window, 34 pixels high. It shows its
// band picture from the left and holds the three strip pictures.
class TabBarPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TabBarPicture(QWidget *parent = nullptr);

    // The slot whose tab is in front: that of the strip picture shown; 0 before one is.
    int shownTab() const;

signals:
    // A tab was chosen other than by the mouse (through its accessible action).
    void tabChosen(int slot);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One strip picture (Picture4, Picture2, Picture3), 360 x 33 pixels, with the tab of its slot
// in front. A press of any mouse button reports where it fell, in twips from the left edge.
class TabPicture : public QWidget
{
    Q_OBJECT
public:
    TabPicture(int front, QWidget *parent);

    int front() const { return front_; }

signals:
    void pressed(int x);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int front_;
};
