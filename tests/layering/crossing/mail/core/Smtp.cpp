#include <curl/curl.h>
#include <QtDBus/QDBusConnection>
#include <ZXing/ReadBarcode.h>
#include <QWidget>
