// The message that design objects pass one another with IExtObject::SendMessage. The sender is
// filled in by SendMessage; receivers read the code and may change it to answer the sender (an
// optimization list, for one, learns that way whether the optimization asked to be dropped).
#pragma once

class CExtObject;

// The one code the framework itself gives a meaning: the receiver shows that it got the message.
constexpr int EXT_MESSAGE_TEST = 1;

struct CExtMessage {
    int m_nCode = 0;
    CExtObject* m_pSender = nullptr;
};
