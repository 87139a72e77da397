#pragma once

#include "forms/featuresform.h"

#include <QBuffer>

class HttpTransfer;
struct LineFeatures;

class FeaturesFormImpl : public FeaturesForm
{
    Q_OBJECT
public:
    // The main window is passed in but the window stays top-level.
    explicit FeaturesFormImpl(QWidget* parent = nullptr);

private slots:
    void httpDone(bool error);
    void getData();
    void copyLineFeatures() override;
    void SaveData(const QString& page);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyNarrowFrame();
    void showDetails(const LineFeatures& features);
    void showNarrow(const LineFeatures& features);
    void fail(const QString& message);

    bool m_firstShow = true;
    int m_offerType = 0;
    HttpTransfer* m_http;
    QBuffer m_buffer;
    QString m_summary;
};
