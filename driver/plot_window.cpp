#include "plot_window.h"

#include "form_font.h"
#include "format_patterns.h"
#include "hourglass.h"
#include "printer.h"
#include "twips.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <cmath>

namespace duxel::driver {

namespace {

// Design sizes of the readout labels, twips; the full layout stacks them.
constexpr int label3Width = 1176, label3Height = 252;
constexpr int label4Width = 1128, label4Height = 250;
// Used for both value labels, Label5 and Label6.
constexpr int label5Height = 336;
constexpr int shrinkWidth = 1740, shrinkHeight = 396;
// In twips like the sizes above; it serves as the gap between parts, and ten of it as the indent
// of the labels.
constexpr int margin = 100;

QLabel* readoutLabel(QWidget* parent, const char* name, const QString& text, int grey, QRect twips) {
    auto* label = forms::placed(new QLabel(text, parent), name, twips);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(grey, grey, grey));
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// ---- printing ----

void paintPrintedPlot(QPainter& painter, const QRectF& page, const PlotGraph& graph) {
    const double unit = painter.device()->logicalDpiY() / 96.0;
    // Four screen pixels in from the page edge, scaled to the device: 25 device pixels at 600 dpi.
    const QRectF inside = page.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit);
    painter.fillRect(page, Qt::white);
    graph.render(painter, inside, PlotLook::Paper);
    painter.setPen(QPen(Qt::black, 1.5 * unit));
    painter.setBrush(Qt::NoBrush);
    // Drawn after render(), which fills its whole target and would cover the inner half of this
    // border.
    painter.drawRect(inside);
}

QString readoutText(double value) {
    const double size = std::abs(value);
    return forms::formatPattern(value,
                                size > 1000 || size < 0.01 ? QStringLiteral(" 0.000 E-00") : QStringLiteral(" 0.000"));
}

// ---- the window ----

PlotWindow::PlotWindow(const QString& plotTitle, forms::Printer& printer, QWidget* parent)
    : QMainWindow(parent), m_printer(printer) {
    setObjectName(QStringLiteral("PLOT1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Plot"));
    // The windows' own font, not the machine's default sans serif (Liberation Mono where the
    // Liberation faces are all there is), so that the readouts hold their numbers.
    setFont(forms::formFont());
    auto* client = new QWidget(this);
    setCentralWidget(client);

    m_graph = forms::placed(new PlotGraph(client), "Graph1", {180, 108, 3588, 3312});
    m_shrink = forms::placed(new QPushButton(QStringLiteral("Shrink"), client), "Command1",
                             {3768, 3924, shrinkWidth, shrinkHeight});
    m_label3 = readoutLabel(client, "Label3", QStringLiteral("X-Value"), 192, {480, 3732, label3Width, label3Height});
    m_label4 = readoutLabel(client, "Label4", QStringLiteral("Y-Value"), 192, {1656, 3720, label4Width, label4Height});
    m_label5 = readoutLabel(client, "Label5", QStringLiteral(" "), 224, {480, 3960, label3Width, label5Height});
    m_label6 = readoutLabel(client, "Label6", QStringLiteral(" "), 224, {1644, 3960, label4Width, label5Height});

    QAction* paste = menuBar()->addAction(QStringLiteral("&Copy"));
    paste->setObjectName(QStringLiteral("paste"));
    QAction* prt = menuBar()->addAction(QStringLiteral("&Print"));
    prt->setObjectName(QStringLiteral("prt"));

    connect(m_shrink, &QPushButton::clicked, this, &PlotWindow::Shrink);
    connect(paste, &QAction::triggered, this, &PlotWindow::CopyGraph);
    connect(prt, &QAction::triggered, this, &PlotWindow::PrintGraph);
    connect(m_graph, &PlotGraph::copyRequested, this, &PlotWindow::CopyGraph);
    connect(m_graph, &PlotGraph::printRequested, this, &PlotWindow::PrintGraph);
    connect(m_graph, &PlotGraph::mouseMoved, this, &PlotWindow::graphMouseMove);

    resize(forms::twipsToPixels(6336), forms::twipsToPixels(4716));
    move(forms::twipsToPixels(1032), forms::twipsToPixels(1572));

    // Loading.
    m_readout = false;
    m_graph->setGraphTitle(plotTitle);
}

void PlotWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutWindow();
}

void PlotWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Back from maximized, the window system restores the normal size and place
    // itself. A resize now would go out with the maximized place and move the
    // window into the screen's corner; the resize that follows lays it out.
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    m_keepWindowSize = old.testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen);
    layoutWindow();
    m_keepWindowSize = false;
}

void PlotWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutWindow();
    // Before the window first appears its frame is not known, and the layout's
    // resize has placed the inside at the position: the window system is asked
    // to put the frame there instead, so the caption stays on the screen.
    if (const auto frame = std::exchange(m_framePosition, std::nullopt); frame && windowHandle())
        windowHandle()->setFramePosition(*frame);
}

void PlotWindow::layoutWindow() {
    // The second test also keeps the resize() in the constructor from recording title and grid too
    // early. The first stops the nested call when compactLayout() resizes the window and
    // resizeEvent() comes back here.
    if (m_layingOut || !isVisible()) return;  // a hidden window is still being filled
    m_layingOut = true;
    for (QLabel* label : {m_label3, m_label4, m_label5, m_label6}) label->setVisible(!m_spectrum);
    // The settings in force when the window first appears are those the full layout restores.
    if (!m_remembered) {
        // Has to happen before either layout runs, as compactLayout() clears both settings. They
        // are recorded once; a title or grid set on the graph later lasts only until the next
        // layout pass replaces it.
        m_remembered = true;
        m_rememberedTitle = m_graph->graphTitle();
        m_rememberedGrid = m_graph->gridStyle();
    }
    // A minimized window gets neither layout. Any other state that is not maximized goes back to
    // the compact size, even after the user drags the border.
    if (isMaximized()) fullLayout();
    else if (!isMinimized()) compactLayout();
    m_layingOut = false;
}

void PlotWindow::fullLayout() {
    m_graph->setGridStyle(m_rememberedGrid);
    m_graph->setGraphTitle(m_rememberedTitle);
    m_graph->setToolbarShown(true);
    m_readout = true;
    // From the window's own client area, not the whole screen: a task bar, the
    // caption and the menu bar would otherwise push the readouts out of sight.
    const int width = forms::pixelsToTwips(centralWidget()->width());
    const int height = forms::pixelsToTwips(centralWidget()->height());
    const int graphWidth = std::max(2 * shrinkWidth, width - 2 * margin);
    const int graphHeight = std::max(2000, height - 3 * margin - label3Height - label5Height - margin);
    forms::placeInTwips(m_graph, {margin, margin, graphWidth, graphHeight});
    const int headings = margin + graphHeight + margin;
    forms::placeInTwips(m_label3, {10 * margin, headings, label3Width, label3Height});
    forms::placeInTwips(m_label4, {10 * margin + label3Width, headings, label4Width, label4Height});
    forms::placeInTwips(m_label5, {10 * margin, headings + label3Height, label3Width, label5Height});
    forms::placeInTwips(m_label6, {10 * margin + label3Width, headings + label3Height, label4Width, label5Height});
    forms::placeInTwips(m_shrink, {margin + graphWidth - shrinkWidth, headings, shrinkWidth, shrinkHeight});
    m_shrink->show();
}

void PlotWindow::compactLayout() {
    m_graph->setGridStyle(PlotGraph::NoGrid);
    m_graph->setGraphTitle(QString());
    m_readout = false;
    m_graph->setCrossHair(std::nullopt);
    m_graph->setToolbarShown(false);
    forms::placeInTwips(m_graph, {0, 0, compactWidth, 2050});
    // Shrink goes out of sight, to the right.
    forms::placeInTwips(m_shrink, {20000, forms::pixelsToTwips(m_shrink->y()), shrinkWidth, shrinkHeight});
    // The labels stay where they are, below the window's visible area.
    if (!m_keepWindowSize) resize(forms::twipsToPixels(compactWidth), forms::twipsToPixels(compactHeight));
}

void PlotWindow::moveFrameTo(QPoint pixels) {
    move(pixels);  // a shown window's frame is known: this places the frame
    if (!isVisible()) m_framePosition = pixels;
}

// Clears only these two states and keeps any others. The state change reaches changeEvent(), which
// brings in the compact layout.
void PlotWindow::Shrink() { setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized)); }

void PlotWindow::graphMouseMove(QPointF position) {
    if (m_spectrum || !m_readout) return;
    const std::optional<QPointF> value = m_graph->valueAt(position);
    if (!value) return;  // axes without length: the cross-hair and readout stay as they are
    // The position may lie outside the plot area. The labels then show values beyond the axis
    // ends, while the graph leaves the cross-hair undrawn.
    m_graph->setCrossHair(position);
    m_label3->setText(QStringLiteral("X-Value"));
    m_label4->setText(QStringLiteral("Y-Value"));
    m_label5->setText(readoutText(value->x()));
    m_label6->setText(readoutText(value->y()));
}

QImage PlotWindow::paperPicture() const {
    QSizeF size = m_graph->graphRect().size();
    // Small graphs are enlarged to 960 pixels wide with their proportions kept: 640 by 400 becomes
    // 960 by 600. The lower limit of 1 avoids dividing by zero for a graph without width.
    if (size.width() < 960) size *= 960 / std::max(1.0, size.width());
    QImage picture(size.toSize(), QImage::Format_RGB32);
    constexpr int dotsPerMetre96 = 3780;  // 96 dots per inch, so lines and text keep their screen weight
    // Set before the painter starts: 3780 dots per metre are 96 per inch, so makeFrame() works
    // with a unit of 1.
    picture.setDotsPerMeterX(dotsPerMetre96);
    picture.setDotsPerMeterY(dotsPerMetre96);
    // The image size is rounded to whole pixels and can reach slightly past the area render()
    // fills; the white covers that edge.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    m_graph->render(painter, QRectF(QPointF(0, 0), size), PlotLook::Paper);
    return picture;
}

void PlotWindow::CopyGraph() {
    forms::Hourglass hourglass;
    // Drawn off the screen on paper: neither window needs to leave the screen for it.
    const QImage picture = paperPicture();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
}

void PlotWindow::PrintGraph() {
    m_printer.printPage(this,
                        [this](QPainter& painter, const QRectF& page) { paintPrintedPlot(painter, page, *m_graph); });
}

}  // namespace duxel::driver
