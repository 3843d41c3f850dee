// The index tab control: pages with a caption each, one shown at a time below
// rows of tabs. The tabs share the control's width equally, a fixed number to
// a row, so that captions that one row would cut stand whole in two.
#pragma once

#include <QStringList>
#include <QWidget>

class QStackedWidget;
class QStyleOptionTab;
class QStylePainter;

namespace duxel::forms {

class IndexTab : public QWidget {
    Q_OBJECT
public:
    explicit IndexTab(QWidget* parent = nullptr, int tabsPerRow = 3);

    // Adds a page under its tab's caption; returns the page's index.
    int addTab(QWidget* page, const QString& caption);
    int count() const { return int(m_captions.size()); }
    int currentIndex() const;
    QWidget* widget(int index) const;
    QString tabText(int index) const { return m_captions.value(index); }
    // Where tab `index` lies, in pixels of the control; the current tab's row is
    // the one next to the page.
    QRect tabRect(int index) const;

public slots:
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rowCount() const;
    int shownRow(int index) const;
    int tabHeight() const;
    int headerHeight() const { return rowCount() * tabHeight(); }
    QRect pageFrame() const;
    void layoutPages();
    QStyleOptionTab tabOption(int index) const;
    void drawTab(QStylePainter& painter, int index) const;

    QStackedWidget* m_pages;
    QStringList m_captions;
    int m_tabsPerRow;
};

}  // namespace duxel::forms
