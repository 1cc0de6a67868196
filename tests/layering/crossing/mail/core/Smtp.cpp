#include <curl/curl.h>
#include <QtCore/QObject>
#include <ZXing/ReadBarcode.h>
#include <QWidget>
