#include "index_tab.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace duxel::forms {

IndexTab::IndexTab(QWidget* parent, int tabsPerRow)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_tabsPerRow(std::max(1, tabsPerRow)) {
    // Like a tab bar: reached with Tab, not taken by a click, so that a box
    // being typed in keeps its edit when the user changes pages.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);  // the control covers what lies under it, between and beside its tabs
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int index) {
        update();
        emit currentChanged(index);
    });
}

int IndexTab::addTab(QWidget* page, const QString& caption) {
    m_captions.append(caption);
    const int index = m_pages->addWidget(page);
    layoutPages();
    return index;
}

int IndexTab::currentIndex() const { return m_pages->currentIndex(); }

QWidget* IndexTab::widget(int index) const { return m_pages->widget(index); }

void IndexTab::setCurrentIndex(int index) {
    if (index >= 0 && index < count()) m_pages->setCurrentIndex(index);
}

int IndexTab::rowCount() const { return (count() + m_tabsPerRow - 1) / m_tabsPerRow; }

int IndexTab::tabHeight() const { return fontMetrics().height() + 8; }

// The row of the current tab stands next to the page, as in the system's own
// multi-row tab controls, so that the current tab opens onto its page.
int IndexTab::shownRow(int index) const {
    const int row = index / m_tabsPerRow, currentRow = std::max(0, currentIndex()) / m_tabsPerRow;
    if (row == currentRow) return rowCount() - 1;
    return row < currentRow ? row : row - 1;
}

QRect IndexTab::tabRect(int index) const {
    const int row = shownRow(index), column = index % m_tabsPerRow;
    // Edges, not widths, are shared out, so that the tabs of a row meet exactly.
    const int left = width() * column / m_tabsPerRow, right = width() * (column + 1) / m_tabsPerRow;
    return QRect(left, row * tabHeight(), right - left, tabHeight());
}

// The page's frame runs under the foot of the tabs next to it, as under a tab
// bar, so that the current tab opens onto its page.
QRect IndexTab::pageFrame() const {
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    return rect().adjusted(0, headerHeight() - overlap, 0, 0);
}

void IndexTab::layoutPages() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    m_pages->setGeometry(pageFrame().adjusted(frame, frame, -frame, -frame));
}

void IndexTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void IndexTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) layoutPages();
}

QStyleOptionTab IndexTab::tabOption(int index) const {
    QStyleOptionTab option;
    option.initFrom(this);
    option.rect = tabRect(index);
    option.text = m_captions[index];
    option.shape = QTabBar::RoundedNorth;
    option.row = shownRow(index);
    const int row = index / m_tabsPerRow, column = index % m_tabsPerRow;
    const int last = std::min(m_tabsPerRow, count() - row * m_tabsPerRow) - 1;
    option.position = last == 0        ? QStyleOptionTab::OnlyOneTab
                      : column == 0    ? QStyleOptionTab::Beginning
                      : column == last ? QStyleOptionTab::End
                                       : QStyleOptionTab::Middle;
    option.state &= ~QStyle::State_HasFocus;
    if (index == currentIndex()) {
        option.state |= QStyle::State_Selected;
        if (hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    return option;
}

void IndexTab::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = pageFrame();
    frame.shape = QTabBar::RoundedNorth;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    // The current tab last, so that it stands in front of its neighbours.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) drawTab(painter, i);
    if (currentIndex() >= 0) drawTab(painter, currentIndex());
}

// Each tab clipped to its row, as a tab bar's edges clip it: a style may paint
// a selected tab's foot beyond its row.
void IndexTab::drawTab(QStylePainter& painter, int index) const {
    const QStyleOptionTab option = tabOption(index);
    painter.save();
    painter.setClipRect(QRect(0, option.rect.top(), width(), option.rect.height()));
    painter.drawControl(QStyle::CE_TabBarTab, option);
    painter.restore();
}

void IndexTab::mousePressEvent(QMouseEvent* event) {
    // The first tab under the mouse, found before the rows change places.
    for (int i = 0; event->button() == Qt::LeftButton && i < count(); ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            setCurrentIndex(i);
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

void IndexTab::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || count() == 0) return QWidget::keyPressEvent(event);
    setCurrentIndex((currentIndex() + step + count()) % count());
}

}  // namespace duxel::forms
