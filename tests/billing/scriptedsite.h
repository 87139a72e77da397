#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// A web server on 127.0.0.1 spoken to as a proxy, answering each path with a set body. A path
// without a body gets its connection closed before any reply byte: a failed transfer.
class ScriptedSite : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedSite(QObject* parent = nullptr);

    quint16 port() const;
    void setPage(const QByteArray& path, const QByteArray& body) { m_pages.insert(path, body); }
    // Request targets received, oldest first.
    QList<QByteArray> targets() const { return m_targets; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer* m_server;
    QHash<QByteArray, QByteArray> m_pages;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QByteArray> m_targets;
};
