// JPEG decoding with libjpeg, and the picture control that shows it.
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include <jpeglib.h>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Jpeg.h"

namespace {
// A 64 x 48 picture: a green 16 x 16 square at the top left, blue elsewhere.
QByteArray MakeJpeg() {
  const int w = 64, h = 48;
  std::vector<unsigned char> rgb(std::size_t(w * h * 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[std::size_t((y * w + x) * 3)];
      const bool green = x < 16 && y < 16;
      p[0] = 0;
      p[1] = green ? 255 : 0;
      p[2] = green ? 0 : 255;
    }
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &rgb[cinfo.next_scanline * std::size_t(w) * 3];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  std::free(out);
  return bytes;
}

bool Near(QColor c, QColor want) {
  return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
         std::abs(c.blue() - want.blue()) < 40;
}
}  // namespace

class tst_Jpeg : public QObject {
  Q_OBJECT

 private slots:
  void decodes() {
    const QByteArray data = MakeJpeg();
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(data.constData(), std::size_t(data.size()));
    QCOMPARE(jpeg.Width(), 64);
    QCOMPARE(jpeg.Height(), 48);
    QVERIFY(Near(jpeg.Image().pixelColor(6, 6), Qt::green));
    QVERIFY(Near(jpeg.Image().pixelColor(40, 30), Qt::blue));
  }

  void brokenDataRaises_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("says");  // part of the message
    const QByteArray good = MakeJpeg();
    QTest::newRow("empty") << QByteArray() << QByteArray("empty data");
    QTest::newRow("not a JPEG") << QByteArray("GIF89a this is not a JPEG file at all") << QByteArray("JPEG");
    QTest::newRow("cut inside the header") << good.left(20) << QByteArray("JPEG");
    QByteArray noHeight = good;
    const qsizetype sof = noHeight.indexOf("\xFF\xC0");  // frame header: length, precision, height
    noHeight[sof + 5] = 0;
    noHeight[sof + 6] = 0;
    QTest::newRow("zero height in the frame header") << noHeight << QByteArray("Empty JPEG image");
    // Every row is decoded before the closing marker is read: the error comes with the picture
    // already allocated, from the last call into libjpeg.
    QByteArray secondStart = good;
    QCOMPARE(secondStart.right(2), QByteArray("\xFF\xD9"));
    secondStart[secondStart.size() - 1] = '\xD8';
    QTest::newRow("start marker in place of the end marker") << secondStart << QByteArray("SOI");
  }
  void brokenDataRaises() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, says);
    TJPEGImage jpeg;
    try {
      jpeg.LoadFromMemory(data.constData(), std::size_t(data.size()));
      QFAIL("no exception");
    } catch (const EJPEG& e) {
      QVERIFY2(QByteArray(e.what()).startsWith("JPEG error #"), e.what());
      QVERIFY2(QByteArray(e.what()).contains(says), e.what());
    }
    QVERIFY(jpeg.Empty());
  }

  void missingFileRaises() {
    TJPEGImage jpeg;
    QVERIFY_THROWS_EXCEPTION(EFOpenError, jpeg.LoadFromFile("no such file.jpg"));
  }

  // The picture is drawn at its natural size from the top-left corner and cut at the control.
  void imageIsClippedNotScaledNorCentred() {
    QTemporaryDir dir;
    QFile file(dir.filePath("start.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MakeJpeg());
    file.close();

    TForm form(nullptr);
    form.ClientWidth = 100;
    form.ClientHeight = 60;
    auto* image = new TImage(&form);
    image->Parent = &form;
    image->SetBounds(0, 0, 32, 24);
    image->Picture->LoadFromFile(file.fileName().toStdString());
    QCOMPARE(image->Picture->Width(), 64);
    form.Show();

    const QImage shot = form.Widget()->grab().toImage();
    QVERIFY(Near(shot.pixelColor(12, 12), Qt::green));  // scaled to 32 x 24 or centred: blue
    QVERIFY(Near(shot.pixelColor(24, 12), Qt::blue));
    QCOMPARE(shot.pixelColor(40, 12), ColorToQColor(clBtnFace));  // nothing past the control
    QCOMPARE(shot.pixelColor(12, 30), ColorToQColor(clBtnFace));
  }
};

QTEST_MAIN(tst_Jpeg)
#include "tst_jpeg.moc"
