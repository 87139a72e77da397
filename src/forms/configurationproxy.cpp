#include "forms/configurationproxy.h"

#include <QRegularExpressionValidator>

ConfigurationProxy::ConfigurationProxy(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    languageChange();
    connect(mpUseProxyChkBox, &QCheckBox::toggled, mpConfigProxyGroup, &QWidget::setEnabled);
    // 1 to 65535 only: a larger number would wrap round to another port. QIntValidator lets
    // larger numbers of the same length through as "intermediate".
    static const QRegularExpression port(QStringLiteral(
        "[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]"));
    mpPortText->setValidator(new QRegularExpressionValidator(port, mpPortText));
}

void ConfigurationProxy::languageChange()
{
    retranslateUi(this);
}

#include "moc_configurationproxy.cpp"
