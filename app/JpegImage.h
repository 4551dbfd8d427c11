#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace app {

// Decodes JPEG data with libjpeg. A null image, with the decoder's reason in error, when the data is not
// a JPEG picture or is damaged.
QImage decodeJpeg(const QByteArray& data, QString* error = nullptr);

} // namespace app
