// The waveform window "waveform": six picture buttons pick the shape of the
// incident field, boxes set the time window and the shape's parameters, and
// OK checks them and writes the excitation waveform file "einc.tim".
#pragma once

#include "driver_state.h"
#include "services.h"
#include "waveform_generation.h"

#include <QDialog>
#include <QToolButton>

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duxel::driver {

// A command button that shows a drawn picture of its waveform above its caption.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    PictureButton(WaveformType type, const QString& caption, QWidget* parent);
};

// The shape of a waveform as a small line drawing, for its button.
QPixmap waveformPicture(WaveformType type, QSize size);

class WaveformWindow : public QDialog {
    Q_OBJECT
public:
    // `directory` is where OK writes "einc.tim"; empty means the current directory.
    WaveformWindow(const forms::Services& services, DriverState& state, QWidget* parent = nullptr,
                   const QString& directory = {});

    // The loading procedure; every showing runs it on a newly built window.
    void load();

    WaveformType waveformType() const { return m_type; }
    // The name of the chosen waveform; it becomes the case title once OK has written it.
    const QString& chosenTitle() const { return m_title; }
    // The definition OK hands over, as the boxes hold it now.
    WaveformDefinition definition() const;

public slots:
    // A click on MhCommand1 .. MhCommand6.
    void chooseWaveform(WaveformType type);
    // OK (Command1): the five checks, then the file; the window closes once it is written.
    void acceptWaveform();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPanel();
    void buildBoxes();
    void installKeyRules();
    QWidget* enterTarget(QWidget* box) const;
    bool checkEntries();
    void refuse(const QString& text, const QString& caption, QWidget* focus);

    forms::Services m_services;
    DriverState& m_state;
    QString m_directory;
    WaveformType m_type = WaveformType::None;
    QString m_title;
    QLineEdit* m_minimumTime = nullptr;        // Text1
    QLineEdit* m_maximumTime = nullptr;        // Text2
    QComboBox* m_count = nullptr;              // Combo1
    std::array<QLineEdit*, 4> m_parameters{};  // Text4 .. Text7
    std::array<QLabel*, 4> m_captions{};       // Label5 .. Label8
    std::array<QLabel*, 6> m_equations{};      // Image1 .. Image6
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace duxel::driver
