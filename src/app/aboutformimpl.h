#pragma once

#include "forms/aboutform.h"

class AboutFormImpl : public AboutForm
{
    Q_OBJECT
public:
    // The main window is passed in but the about window stays top-level.
    explicit AboutFormImpl(QWidget* parent = nullptr);

private slots:
    void contact() override;
    void donation() override;
    void writeToTobel() override;
    void writeToEdwyn() override;
    void writeToSirvan() override;
    void writeToQuelmor() override;

private:
    void openPage(const QString& path);
    void writeTo(const QString& address);
};
