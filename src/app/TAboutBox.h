#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace plevo {

// "О программе": the program's picture, name, version and year, and OK.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QPushButton* OKButton = nullptr;
};

} // namespace plevo
