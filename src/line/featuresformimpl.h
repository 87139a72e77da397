/*
 * Declares the line characteristics dialog. It loads and shows the page on first show, emits
 * lineRead after each page it shows, and emits historyRequested when its history button is
 * clicked.
 */
#pragma once

#include "base/linereading.h"
#include "ui_featuresform.h"

#include <QDialog>

class PageClient;
struct LineFeatures;

class FeaturesFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit FeaturesFormImpl(QWidget* parent = nullptr);

signals:
    // A page was read: its measures, for whoever keeps the line's history.
    void lineRead(const LineReading& reading);
    void historyRequested();

private:
    void showPage(const QString& page);
    void getData();
    void copyLineFeatures();
    void SaveData(const QString& page);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyNarrowFrame();
    void showDetails(const LineFeatures& features);
    void showNarrow(const LineFeatures& features);

    bool m_firstShow = true;
    bool m_narrow = false;
    PageClient* m_client;
    // Clipboard head from the last page shown.
    QString m_summary;
    Ui::FeaturesForm m_ui;
};
