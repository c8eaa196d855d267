#include "peerwire/net/worker.h"

#include "platform/base/clocks.h"
#include "platform/base/handles.h"
#include "platform/base/sysinfo.h"
#include "platform/base/threads.h"


HRESULT SSWorkerThread::Start() {
  timeBeginPeriod(1);
  runEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Running is set before the thread starts so that it cannot see false
  // and leave at once.
  running_ = true;
  thread_ = CreateThread(nullptr, 0, &SSWorkerThread::ThreadProc, this, 0, nullptr);
  return S_OK;
}

void SSWorkerThread::Resume() {
  if (runEvent_ != nullptr) SetEvent(runEvent_);
}

void SSWorkerThread::Pause() {
  if (runEvent_ != nullptr) ResetEvent(runEvent_);
}

void SSWorkerThread::RequestStop() {
  if (runEvent_ == nullptr) return;
  SetEvent(stopEvent_);
  SetEvent(runEvent_);
}

HRESULT SSWorkerThread::Stop() {
  if (runEvent_ == nullptr) return S_OK;
  SetEvent(stopEvent_);
  SetEvent(runEvent_);
  // The thread, not an event it sets: a thread that has set an event still
  // runs the rest of ThreadProc, and a host that unloads the library the
  // moment Stop returns would leave it running in unmapped code.
  if (thread_ != nullptr) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  CloseHandle(runEvent_);
  CloseHandle(stopEvent_);
  runEvent_ = stopEvent_ = thread_ = nullptr;
  running_ = false;
  timeEndPeriod(1);
  return S_OK;
}

DWORD SSWorkerThread::ThreadProc(void* p) {
  auto* self = static_cast<SSWorkerThread*>(p);
  DWORD round = 0;
  // The worker waits for the stop event together with the run event: a Pause
  // that lands after Stop (a callback pausing its own worker while its owner
  // stops it) resets the run event, and a worker waiting for that alone would
  // sleep for ever while Stop waits for it to end. The stop event comes first
  // so that it wins when both are set.
  const HANDLE waits[2] = {self->stopEvent_, self->runEvent_};
  while (self->running_.load()) {
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
    self->callback_(self->argument_, round, self->period_);
    ++round;
    // The pause between rounds waits on the stop event, so that Stop does
    // not have to sit out a whole period.
    if (self->period_ > 0 && WaitForSingleObject(self->stopEvent_, self->period_) == WAIT_OBJECT_0) break;
  }
  return 0;
}

SSWorkerThread* SSStartWorker(SSWorkerThread::Callback callback, void* argument, DWORD period, bool resume) {
  auto* w = new SSWorkerThread;
  w->Start();
  w->SetCallback(callback, argument);
  w->SetPeriod(period);
  if (resume) w->Resume();
  return w;
}

void SSStopWorker(SSWorkerThread*& worker) {
  if (worker == nullptr) return;
  worker->Stop();
  delete worker;
  worker = nullptr;
}

void SSStopWorkers(std::vector<SSWorkerThread*>& workers) {
  for (SSWorkerThread* w : workers)
    if (w != nullptr) w->RequestStop();
  for (SSWorkerThread*& w : workers) SSStopWorker(w);
  workers.clear();
}

DWORD SSProcessorCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors == 0 ? 1 : info.dwNumberOfProcessors;
}
