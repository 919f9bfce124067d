/*
 * Implements the fixture helpers the download and reading tests share. It builds feed documents
 * wrapped as the compression server sends them, grabs pixels, gzips bytes and runs the event loop
 * until a condition holds. DownloadFeed and OpenFullView drive the Form2/Form5/Form6 globals, so
 * they need CreateScreens to have run; both rely on WaitUntil or a modal loop to let queued events
 * run before they return.
 */
#include "ui_reading/ScreensFixture.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "app/Forms.h"
#include "app/ImageButton.h"
#include "feeds/Unit2.h"
#include "net/HttpClient.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"

namespace lentix::test {

std::string ScreensFixture::FeedDocument(
    std::uint64_t originalSize, const std::vector<std::pair<std::string, std::string>>& items) {
  // Example: FeedDocument(100, {{"A", "x"}}) gives the declaration,
  // <Lentix><originalSize>100</originalSize><rss><channel>, one <item> line with A and x each in
  // CDATA, then the closing tags.
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Lentix><originalSize>" +
                         std::to_string(originalSize) + "</originalSize><rss><channel>\n";
  for (const auto& [title, description] : items) {
    document += "<item><title><![CDATA[" + title + "]]></title><description><![CDATA[" +
                description + "]]></description></item>\n";
  }
  return document + "</channel></rss></Lentix>\n";
}

QRgb ScreensFixture::PixelAt(QWidget& widget, QPoint point) {
  return widget.grab().toImage().pixel(point);
}

std::string ScreensFixture::Gzip(std::string_view bytes) {
  z_stream stream{};
  // windowBits 15 + 16 asks zlib for a gzip wrapper instead of a zlib one; a failed init throws
  // before anything is allocated.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound plus 32 spare bytes, so the single Z_FINISH call below has room to finish the
  // stream.
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // Trimmed to the bytes actually written before the stream is released.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Checked after deflateEnd, so the stream is released on both paths before the throw.
  if (result != Z_STREAM_END) {
    throw std::runtime_error("deflate did not finish");
  }
  return out;
}

bool ScreensFixture::WaitUntil(const std::function<bool()>& condition) {
  const QDeadlineTimer deadline(10000);
  // An already-true condition returns at once without running the loop; otherwise it is re-checked
  // after each round of event processing, capped at 20 ms.
  while (!condition()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void ScreensFixture::DownloadFeed(int row) {
  // Both spies are attached before the click, so a reply that ends quickly is still counted.
  QSignalSpy done(Form2->HTTPClient, &TLHTTPClientComponent::doneInput);
  QSignalSpy failed(Form2->HTTPClient, &TLHTTPClientComponent::error);
  Form2->editurl->setCurrentRow(row);
  Form2->Button1->click();
  // An ASSERT in a void helper returns only from DownloadFeed; the caller's next checks still run.
  ASSERT_TRUE(WaitUntil([&] { return done.count() + failed.count() > 0; }))
      << "the reply did not end";
}

void ScreensFixture::OpenFullView(const std::function<void()>& whileOpen) {
  // Queued before the click: the click opens Form6 modally, and this zero timer fires inside that
  // modal loop. Capturing whileOpen by reference holds because the click returns only after the
  // view closes.
  QTimer::singleShot(0, Form6, [&] {
    whileOpen();
    // A second zero timer closes the view after whileOpen, ending the modal loop even when the
    // checks never closed it; tying both timers to Form6 drops them if the view is destroyed.
    QTimer::singleShot(0, Form6, [] { Form6->close(); });
  });
  QTest::mouseClick(Form5->Image1, Qt::LeftButton);
}

}  // namespace lentix::test
