#pragma once

#include "ui_aboutform.h"

#include <QDialog>

class AboutFormImpl : public QDialog
{
    Q_OBJECT
public:
    // The main window is passed in but the about window stays top-level.
    explicit AboutFormImpl(QWidget* parent = nullptr);

private:
    void contact();
    void donation();
    void writeToTobel();
    void writeToEdwyn();
    void writeToSirvan();
    void writeToQuelmor();

private:
    void openPage(const QString& path);
    void writeTo(const QString& address);
    Ui::AboutForm m_ui;
};
