#pragma once

#include "forms/activationform.h"

class PageFetch;

class ActivationFormImpl : public ActivationForm
{
    Q_OBJECT
public:
    explicit ActivationFormImpl(QWidget* parent = nullptr);

private slots:
    void showPage(const QString& text);
    void getData();
    void copyLineActivation() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_firstShow = true;
    PageFetch* m_fetch;
};
