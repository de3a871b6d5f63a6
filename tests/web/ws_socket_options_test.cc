/*
 * Feeds raw client frames to a Beast WebSocket stream set up by SetGameSocketOptions and looks at
 * the lines and the error that come out. The fixture joins two in-memory streams and completes the
 * handshake, after which readAll queues the bytes, reads message by message and turns each into
 * lines. The tests cover fragments, control frames and the size limit.
 */
#include "web/ws_socket_options.h"

#include <gtest/gtest.h>

#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <string>

#include "web/client_frame.h"
#include "web/http.h"
#include "web/upgrade_request.h"
#include "web/ws_frames.h"

namespace tarnway::web {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The server end of a game WebSocket, opened, over an in-memory stream; the
// test plays the client by putting frame bytes into it.
class GameSocketTest : public ::testing::Test {
 protected:
  GameSocketTest() : ws_(io_), client_(io_) {
    // The ends are joined before accept, because the handshake writes its response to the other
    // end. The options are in place before the first message is read.
    ws_.next_layer().connect(client_);
    SetGameSocketOptions(ws_);
    ws_.accept(UpgradeRequest("/ws"));
  }

  // The line bytes of every message the client sent, and the error that
  // ended the reading.
  std::string readAll(std::string_view frames, beast::error_code& ec) {
    ws_.next_layer().append(beast::string_view(frames.data(), frames.size()));
    // With the far end closed, a read that runs out of bytes fails instead of waiting for more.
    ws_.next_layer().close_remote();
    std::string lines;
    while (true) {
      // A read appends to its buffer, so a fresh one for each message keeps earlier bytes from
      // being counted as lines again.
      beast::flat_buffer buf;
      ws_.read(buf, ec);
      if (ec) return lines;
      AppendFrameLines(beast::buffers_to_string(buf.data()), lines);
    }
  }

  boost::asio::io_context io_;
  websocket::stream<beast::test::stream> ws_;
  beast::test::stream client_;
};

TEST_F(GameSocketTest, FramesBecomeLines) {
  std::string frames =
      ClientFrame(Opcode::kText, R"({"t":"line","d":"look"})") +
      ClientFrame(Opcode::kText, "n\r\nsay hi") +
      // A message in two fragments, a ping between them.
      ClientFrame(Opcode::kText, R"({"t":"line",)", false) +
      ClientFrame(Opcode::kPing, "p") +
      ClientFrame(Opcode::kContinuation, R"("d":"west"})") +
      ClientFrame(Opcode::kText, R"({"t":"gmcp","p":"Core.Hello"})") +
      ClientFrame(Opcode::kClose, "\x03\xe8");
  beast::error_code ec;
  EXPECT_EQ(readAll(frames, ec), "look\nn\nsay hi\nwest\n");
  EXPECT_EQ(ec, websocket::error::closed);
}

TEST_F(GameSocketTest, MessagesAreHeldToTheLimit) {
  beast::error_code ec;
  // A message of exactly the limit is delivered; one byte more ends the reading, and the line
  // already collected is kept.
  std::string most(kMaxWsMessage, 'a');
  EXPECT_EQ(readAll(ClientFrame(Opcode::kText, most) +
                        ClientFrame(Opcode::kText, most + "a"),
                    ec),
            most + "\n");
  EXPECT_EQ(ec, websocket::error::message_too_big);
}

TEST_F(GameSocketTest, AMessageInFragmentsIsHeldToTheLimitToo) {
  beast::error_code ec;
  // Each frame is below the limit by itself. The two halves fill it and the last byte goes over,
  // so the sizes must be added up across fragments. No line appears because the message was never
  // complete.
  std::string half(kMaxWsMessage / 2, 'a');
  EXPECT_EQ(readAll(ClientFrame(Opcode::kText, half, false) +
                        ClientFrame(Opcode::kContinuation, half, false) +
                        ClientFrame(Opcode::kContinuation, "a"),
                    ec),
            "");
  EXPECT_EQ(ec, websocket::error::message_too_big);
}

}  // namespace
}  // namespace tarnway::web
