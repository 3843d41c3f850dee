// The plot window PLOT1: one graph, modeless. Normal, it is a small window with
// the bare graph (compact layout); maximized, the graph fills the window with
// its title, grid and toolbar, and a time plot shows the x and y values under
// the mouse with a cross-hair (full layout). Its menu copies the graph to the
// clipboard or prints it.
#pragma once

#include "plot_graph.h"

#include <QImage>
#include <QMainWindow>

#include <optional>

class QLabel;
class QPushButton;

namespace duxel::forms {
class Printer;
}

namespace duxel::driver {

// A printed page: the graph on paper, monochrome, with a border round it.
void paintPrintedPlot(QPainter& painter, const QRectF& page, const PlotGraph& graph);

// A value as the readout shows it: " 0.000", or " 0.000 E-00" above 1000 or below 0.01.
QString readoutText(double value);

class PlotWindow : public QMainWindow {
    Q_OBJECT
public:
    // The compact layout's window size, twips.
    static constexpr int compactWidth = 2652;
    static constexpr int compactHeight = 2550;

    // Creates and loads the window, hidden: the graph takes `plotTitle` as its
    // title. The menu's Print goes to `printer`.
    PlotWindow(const QString& plotTitle, forms::Printer& printer, QWidget* parent = nullptr);

    PlotGraph& graph() { return *m_graph; }
    // A spectrum window shows no readout and no cross-hair.
    void setSpectrumMark(bool on) { m_spectrum = on; }
    bool spectrumMark() const { return m_spectrum; }
    bool readoutOn() const { return m_readout; }
    // Puts the window's outer top left corner, its frame's, at `pixels` on the screen.
    void moveFrameTo(QPoint pixels);

    // The clipboard's picture: the graph as shown, on paper, at least 960 pixels wide.
    QImage paperPicture() const;

public slots:
    void Shrink();      // Command1: back to the normal state
    void CopyGraph();   // menu paste
    void PrintGraph();  // menu prt

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutWindow();
    void fullLayout();
    void compactLayout();
    void graphMouseMove(QPointF position);

    forms::Printer& m_printer;
    PlotGraph* m_graph = nullptr;
    QPushButton* m_shrink = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_label6 = nullptr;
    bool m_spectrum = false;
    bool m_readout = false;
    bool m_remembered = false;
    QString m_rememberedTitle;
    int m_rememberedGrid = PlotGraph::NoGrid;
    bool m_layingOut = false;
    bool m_keepWindowSize = false;          // the window system is restoring the normal size
    std::optional<QPoint> m_framePosition;  // where the frame goes when the window first appears
};

}  // namespace duxel::driver
