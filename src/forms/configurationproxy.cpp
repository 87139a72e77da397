#include "forms/configurationproxy.h"

ConfigurationProxy::ConfigurationProxy(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    languageChange();
    connect(mpUseProxyChkBox, &QCheckBox::toggled, mpConfigProxyGroup, &QWidget::setEnabled);
}

void ConfigurationProxy::languageChange()
{
    retranslateUi(this);
}
