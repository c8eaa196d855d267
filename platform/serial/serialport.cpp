// Serial lines on termios.
#include "platform/serial/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct Rate {
  int baud;
  speed_t constant;
};
constexpr Rate kRates[] = {{300, B300},       {1200, B1200},     {2400, B2400},     {4800, B4800},
                           {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                           {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};

bool RateConstant(int baud, speed_t* out) {
  for (const Rate& r : kRates)
    if (r.baud == baud) {
      *out = r.constant;
      return true;
    }
  return false;
}

int RateValue(speed_t constant) {
  for (const Rate& r : kRates)
    if (r.constant == constant) return r.baud;
  return 0;
}

void Raw(termios* t) {
  cfmakeraw(t);
  t->c_cflag &= ~tcflag_t(CSTOPB | PARENB | CSIZE);
  t->c_cflag |= CS8 | CREAD | CLOCAL;
  t->c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
  t->c_cc[VMIN] = 0;
  t->c_cc[VTIME] = 0;
}

}  // namespace

int SerialOpen(const char* device) {
  if (!device || !*device) return -1;
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void SerialClose(int fd) {
  if (fd < 0) return;
  ioctl(fd, TIOCNXCL);
  ::close(fd);
}

bool SerialCanOpen(const char* device) {
  const int fd = SerialOpen(device);
  if (fd < 0) return false;
  SerialClose(fd);
  return true;
}

bool SerialConfigure(int fd, int baud, bool rtscts) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  Raw(&t);
  if (rtscts)
    t.c_cflag |= CRTSCTS;
  else
    t.c_cflag &= ~tcflag_t(CRTSCTS);
  if (baud != 0) {
    speed_t s;
    if (!RateConstant(baud, &s)) return false;
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
  }
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

bool SerialMakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  const speed_t in = cfgetispeed(&t), out = cfgetospeed(&t);
  const tcflag_t flow = t.c_cflag & CRTSCTS;
  Raw(&t);
  t.c_cflag = (t.c_cflag & ~tcflag_t(CRTSCTS)) | flow;
  cfsetispeed(&t, in);
  cfsetospeed(&t, out);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

bool SerialQuery(int fd, int* baud, bool* rtscts) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  if (baud) *baud = RateValue(cfgetospeed(&t));
  if (rtscts) *rtscts = (t.c_cflag & CRTSCTS) != 0;
  return true;
}

void SerialPurge(int fd) { tcflush(fd, TCIOFLUSH); }

int SerialWait(int fd, int ms, bool write) {
  pollfd p{fd, short(write ? POLLIN | POLLOUT : POLLIN), 0};
  const int r = ::poll(&p, 1, ms);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  if (p.revents & (POLLIN | POLLOUT)) return 1;
  return -1;  // hang-up or error with nothing to read
}

int SerialRead(int fd, void* buffer, int size) {
  if (size <= 0) return 0;
  const ssize_t n = ::read(fd, buffer, std::size_t(size));
  if (n > 0) return int(n);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  if (n == 0) {
    // A tty read of 0 with VMIN 0 is "nothing now"; a hung-up line polls
    // POLLHUP, which tells the two apart.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) return -1;
    return 0;
  }
  return -1;
}

int SerialWrite(int fd, const void* data, int size) {
  if (size <= 0) return 0;
  const ssize_t n = ::write(fd, data, std::size_t(size));
  if (n >= 0) return int(n);
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

bool SerialOpenPtyPair(int* master, char* path, int size) {
  int m = -1, s = -1;
  char name[128] = {};
  if (openpty(&m, &s, name, nullptr, nullptr) != 0) return false;
  termios t{};
  tcgetattr(s, &t);
  Raw(&t);
  tcsetattr(s, TCSANOW, &t);
  ::close(s);  // the master keeps the pair alive; the transport opens the path
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  std::snprintf(path, std::size_t(size), "%s", name);
  *master = m;
  return true;
}
