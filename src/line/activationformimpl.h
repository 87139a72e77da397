/*
 * Declares the activation follow-up dialog, which owns its page client, loads once at first show
 * and holds the generated form.
 */
#pragma once

#include "ui_activationform.h"

#include <QDialog>

class PageClient;

class ActivationFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit ActivationFormImpl(QWidget* parent = nullptr);

private:
    void showPage(const QString& text);
    void getData();
    void copyLineActivation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_firstShow = true;
    PageClient* m_client;
    Ui::ActivationForm m_ui;
};
