#pragma once

#include <QDialog>
#include <QFont>

class QComboBox;
class QFontComboBox;
class QLabel;

namespace plevo {

// The editor's font dialog: fonts that hold Cyrillic, sizes up to 24 points,
// no effects, and an Apply button that gives the text the font at once.
class EditorFontDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPointSize = 24;

    explicit EditorFontDialog(const QFont& initial, QWidget* parent = nullptr);

    QFont SelectedFont() const;

signals:
    void Apply(const QFont& font);

private:
    void UpdateSample();

    QFontComboBox* m_family = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_size = nullptr;
    QLabel* m_sample = nullptr;
};

} // namespace plevo
