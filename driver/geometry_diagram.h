// Picture1: the drawing of the case geometry, drawn in twips with QPainter,
// and the thirteen transparent hot-spots Image1 to Image13 over its labels.
#pragma once

#include <QRect>
#include <QWidget>

namespace duxel::driver {

// The diagram's size in twips; the drawing scales with the widget.
constexpr int diagramWidth = 6924;
constexpr int diagramHeight = 4848;
constexpr int hotSpotCount = 13;

// The place of hot-spot n (1..13) in twips inside the diagram.
QRect hotSpotPlace(int n);

// A transparent region that reports clicks.
class HotSpot : public QWidget {
    Q_OBJECT
public:
    HotSpot(int number, QWidget* parent);
    int number() const { return m_number; }

signals:
    void clicked(int number);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_number;
};

class GeometryDiagram : public QWidget {
    Q_OBJECT
public:
    explicit GeometryDiagram(QWidget* parent = nullptr);
    HotSpot* hotSpot(int n) const;

signals:
    void hotSpotClicked(int number);
    // A click on the drawing outside the hot-spots.
    void emptyAreaClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    HotSpot* m_hotSpots[hotSpotCount] = {};
};

}  // namespace duxel::driver
