// What the Qt tests do again and again: find a window's named control, type
// into or click one, see which has the focus, and write or read back a file.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace duxel::test {

// The control of that object name below `window`; a missing one is named in
// the test's output, so that the null that follows is explained.
template <class T = QWidget> T* control(const QObject* window, const QString& name) {
    T* c = window->findChild<T*>(name);
    if (!c) qWarning("no control %s", qPrintable(name));
    return c;
}

inline QLineEdit* box(const QObject* window, const QString& name) { return control<QLineEdit>(window, name); }

// A left click in the middle of the control; a missing one fails the test.
inline void click(const QObject* window, const QString& name) {
    QWidget* c = control(window, name);
    QVERIFY2(c, qPrintable(QStringLiteral("no control ") + name));
    QTest::mouseClick(c, Qt::LeftButton);
}

inline QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The file made anew with just these bytes; a file that cannot be written fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path + QStringLiteral(": ") + f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The file's bytes; a missing file reads as "<missing>".
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace duxel::test
