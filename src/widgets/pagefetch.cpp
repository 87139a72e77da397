/*
 * Runs one page transfer at a time into an in-memory buffer under the wait cursor, and reports the
 * body or the failure by signal. Each fetch starts with prepare, which aborts the previous
 * transfer and gives back its cursor push before pushing again, so repeated fetches do not stack
 * pushes; onDone pops before either signal goes out.
 */
#include "widgets/pagefetch.h"

#include "net/accountpage.h"
#include "net/httptransfer.h"
#include "net/webrequest.h"
#include "widgets/alertformimpl.h"

#include <QDialog>

PageFetch::PageFetch(QObject* parent) : QObject(parent), m_http(new HttpTransfer(this))
{
    connect(m_http, &HttpTransfer::done, this, &PageFetch::onDone);
}

void PageFetch::prepare()
{
    // Pop is harmless when nothing is held, because WaitCursor::pop ignores an empty guard.
    m_http->abort();
    m_cursor.pop();
    m_buffer.close();
    m_buffer.setData(QByteArray());
    m_cursor.push();
}

void PageFetch::fetchAccountPage(const QString& path, const QString& referer)
{
    prepare();
    requestAccountPage(path, m_http, &m_buffer, referer);
}

void PageFetch::fetch(const QString& host, const QString& path, const QString& referer)
{
    prepare();
    webRequest(host, path, m_http, &m_buffer, referer);
}

void PageFetch::onDone(bool error)
{
    m_cursor.pop();
    m_buffer.close();
    if (error) {
        emit failed(m_http->errorString());
        return;
    }
    if (m_buffer.data().isEmpty()) {
        emit failed(QString());
        return;
    }
    // Latin-1 maps each byte to one character, so no byte of the reply is dropped.
    emit fetched(QString::fromLatin1(m_buffer.data()));
}

void alertAndClose(QDialog* window, const QString& message)
{
    AlertFormImpl::alert(window, message);
    window->reject();
}

#include "moc_pagefetch.cpp"
