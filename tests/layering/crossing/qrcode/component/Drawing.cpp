#include "qrcode/engine/Encoder.h"
#include <QImage>
#include <QtGui/QPainter>
#include <QPushButton>
#include <QNoSuchHeader>
