// The graph control Graph1 of a plot window: curves of single-precision points
// on linear axes (a line graph whose axes cross at the data origin) or on
// logarithmic axes (log/log), drawn by one routine for the screen, the
// clipboard and the printer, with a cross-hair overlay that follows the mouse.
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <optional>

class QAction;
class QToolBar;

namespace duxel::driver {

// One point as the graph holds it: single precision, in the axes' units.
struct PlotPoint {
    float x = 0;
    float y = 0;
    bool operator==(const PlotPoint&) const = default;
};

struct PlotCurve {
    QVector<PlotPoint> points;
    QString legend;  // empty: the curve has no legend entry
};

// On screen: grey with raised frames, curves in colour. On paper: white, no
// frames, black curves (the clipboard picture and the printout).
enum class PlotLook { Screen, Paper };

struct AxisRange {
    double lower = 0;
    double upper = 1;
    bool operator==(const AxisRange&) const = default;
};

// A label of an axis as drawn: its text ("10^-9" for a raised exponent) and
// the point of its tick on the axis, in widget pixels.
struct AxisLabel {
    QString text;
    QPointF at;
};

class PlotGraph : public QWidget {
    Q_OBJECT
public:
    enum GridStyle { NoGrid = 0, FullGrid = 3 };  // FullGrid: horizontal and vertical, dotted

    explicit PlotGraph(QWidget* parent = nullptr);

    void setCurves(const QVector<PlotCurve>& curves);
    const QVector<PlotCurve>& curves() const { return m_curves; }
    // Log/log: both axes logarithmic; points with x or y not above 0 are left out.
    void setLogLog(bool on);
    bool isLogLog() const { return m_logLog; }
    void setGraphTitle(const QString& title);
    const QString& graphTitle() const { return m_title; }
    void setBottomTitle(const QString& title);
    const QString& bottomTitle() const { return m_bottomTitle; }
    void setLeftTitle(const QString& title);
    const QString& leftTitle() const { return m_leftTitle; }
    void setGridStyle(int style);
    int gridStyle() const { return m_gridStyle; }
    void setToolbarShown(bool shown);
    bool toolbarShown() const;
    QToolBar* toolbar() const { return m_toolbar; }

    // The ends of the axes as drawn, in data units.
    AxisRange xRange() const { return m_xRange; }
    AxisRange yRange() const { return m_yRange; }
    // The rectangle inside the axes, in widget pixels; empty when too small.
    QRectF plotArea() const;
    // The data values at a widget position, by the axes' scales; nothing when
    // the plot area is empty.
    std::optional<QPointF> valueAt(QPointF position) const;

    // The labels of the horizontal or the vertical axis as this widget draws
    // them now, from the lower end of the axis up.
    QVector<AxisLabel> axisLabels(Qt::Orientation orientation) const;

    // The cross-hair (widget pixels); nothing hides it. It is drawn over the
    // graph only while its position lies within the plot area.
    void setCrossHair(std::optional<QPointF> position);
    std::optional<QPointF> crossHair() const { return m_crossHair; }
    bool crossHairDrawn() const;

    // Draws the graph, without the cross-hair, into `target` of any paint device.
    void render(QPainter& painter, const QRectF& target, PlotLook look) const;
    // The area render() fills in this widget: all of it below the toolbar.
    QRectF graphRect() const;

signals:
    void mouseMoved(QPointF position);
    void copyRequested();
    void printRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void changed();
    void computeRanges();

    QVector<PlotCurve> m_curves;
    bool m_logLog = false;
    QString m_title, m_bottomTitle, m_leftTitle;
    int m_gridStyle = NoGrid;
    AxisRange m_xRange, m_yRange;
    std::optional<QPointF> m_crossHair;
    QToolBar* m_toolbar = nullptr;
    QAction* m_gridAction = nullptr;
    mutable QPixmap m_picture;  // the rendered graph; redrawn after a change
};

}  // namespace duxel::driver
