// The owner of the game connection: an engine component of the game scene, reached through its
// static instance. Every page and the battle view send their game requests on its `net`.
// Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "net/request/socket_tcp.h"
#include "protocol/logic/account.h"
#include "protocol/logic/mail.h"

class LogicService : public engine::BehaviourComponent {
 public:
  // The component of the game scene; null before it is created.
  static inline engine::Ref<LogicService> instance;
  static LogicService* GetInstance() { return instance.get(); }

  // The game connection: absent until the first StartNet, then kept for the process.
  std::shared_ptr<SocketTcp> net;

  // Endpoint and token of the last StartNet.
  static inline std::string addr;
  static inline int32_t port = 0;
  static inline std::string token;
  // Server broadcast lines waiting for the broadcast marquee.
  static inline std::deque<std::string> lineMsg;

  // Opens the game connection to addr:port with the server choice's token; `connected` runs
  // once it is up.
  void StartNet(const std::string& addr, int32_t port, const std::string& token, std::function<void()> connected);
  // Role creation (2001), filled by the caller, no mask; the reply goes to onResponse.
  void CreateRole(std::function<void(LogicSer::ReqCreateNewRole&)> fill,
                  std::function<void(std::shared_ptr<LogicSer::ResCreateNewRole>)> onResponse);

  // Mail requests on the game connection, each with the waiting mask: read (601), take the
  // attachments (603), delete (602). The request's MailUidList holds every id once, with false.
  // The mail pages update the mail box themselves; a null onResponse only closes the mask.
  // Without a game connection nothing is sent (logged).
  void ReadMail(std::function<void(std::shared_ptr<LogicSer::ResReadMail>)> onResponse,
                const std::vector<std::string>& mailIds);
  void TakeMailReward(std::function<void(std::shared_ptr<LogicSer::ResTakeRewardMail>)> onResponse,
                      const std::vector<std::string>& mailIds);
  void DeleteMail(std::function<void(std::shared_ptr<LogicSer::ResDeleteMail>)> onResponse,
                  const std::vector<std::string>& mailIds);

  void OnWake() override;
  void OnTeardown() override;
};
