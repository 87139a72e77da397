#pragma once

#include "forms/activationform.h"

#include <QBuffer>

class HttpTransfer;

class ActivationFormImpl : public ActivationForm
{
    Q_OBJECT
public:
    // The main window is passed in but the window stays top-level.
    explicit ActivationFormImpl(QWidget* parent = nullptr);

private slots:
    void httpDone(bool error);
    void getData();
    void copyLineActivation() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fail(const QString& message);

    bool m_firstShow = true;
    HttpTransfer* m_http;
    QBuffer m_buffer;
};
