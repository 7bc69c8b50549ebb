// Received mail on arbitrary bytes: the message reader (headers, encoded
// words and parameters, nested multiparts with their cap, every transfer
// encoding and charset) and the POP3 dialogue fed the same bytes as the
// server's lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mail/MailReader.h"
#include "mail/PopDialogue.h"
#include "text/Basic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrk;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  StringList lines;
  bytesToLines_(bytes, lines);

  const ReceivedMail mail = readMail_(lines);
  for (const MailAttachment& attachment : mail.attachments) safeAttachmentName_(attachment.name);
  for (const std::string& line : lines) decodeHeaderText_(line);

  PopDialogue dialogue(PopSecurity::StartTls, "user", "password", 4096);
  dialogue.receive(true);
  for (const std::string& line : lines) {
    const PopActions actions = dialogue.received(line);
    if (actions.startTls) dialogue.tlsStarted();
    for (const PopDialogue::Event& event : dialogue.takeEvents())
      if (event.kind == PopDialogue::Event::Kind::Message) dialogue.stored(true);
  }
  dialogue.quit(false);
  return 0;
}
