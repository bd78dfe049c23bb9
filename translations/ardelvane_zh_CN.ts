<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and leave.</source>
        <translation>显示本帮助后退出。</translation>
    </message>
    <message>
        <source>Show the version and leave.</source>
        <translation>显示版本后退出。</translation>
    </message>
    <message>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Put a simulated device at address 1 on Com1 and start polling it.</source>
        <translation>在 Com1 上地址 1 处放置一台模拟设备，并开始轮询。</translation>
    </message>
    <message>
        <source>Record every exchange to a CSV file: a new file gets a header, a recording is appended to, any other file is refused.</source>
        <translation>把每次通信记录到 CSV 文件：新文件先写表头，已有的记录文件接着追加，其他文件一律拒绝。</translation>
    </message>
    <message>
        <source>file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Polls one Modbus RTU device for its status registers 0 to 4.</source>
        <translation>轮询一台 Modbus RTU 设备的状态寄存器 0 至 4。</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>多余的参数 %1</translation>
    </message>
    <message>
        <source>--demo puts the simulated device on Com1; drop --com1</source>
        <translation>--demo 把模拟设备放在 Com1 上；请去掉 --com1</translation>
    </message>
    <message>
        <source>Keep polling when the port is lost: no box, every tick tries the port again (on by itself with --record).</source>
        <translation>串口丢失时继续轮询：不弹出对话框，每次定时都重新尝试串口（与 --record 一起时自动打开）。</translation>
    </message>
    <message>
        <source>Without a window: one exchange, printed on standard output.</source>
        <translation>无窗口：一次交换，结果打印到标准输出。</translation>
    </message>
    <message>
        <source>Without a window: poll this many times (0: until stopped).</source>
        <translation>无窗口：轮询这么多次（0：直到停止）。</translation>
    </message>
    <message>
        <source>count</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Without a window: poll Com1 or Com2 (default 1).</source>
        <translation>无窗口：轮询 Com1 或 Com2（默认 1）。</translation>
    </message>
    <message>
        <source>Without a window: the speed (default 4800).</source>
        <translation>无窗口：波特率（默认 4800）。</translation>
    </message>
    <message>
        <source>Without a window: the slave address, 1 to 255 (default 1).</source>
        <translation>无窗口：从站地址，1 到 255（默认 1）。</translation>
    </message>
    <message>
        <source>address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Without a window: milliseconds between requests (default 500).</source>
        <translation>无窗口：请求之间的毫秒数（默认 500）。</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>Without a window: print JSON Lines instead of text.</source>
        <translation>无窗口：以 JSON Lines 代替文本输出。</translation>
    </message>
    <message>
        <source>--%1 goes with --once or --poll</source>
        <translation>--%1 须与 --once 或 --poll 一起使用</translation>
    </message>
    <message>
        <source>--once and --poll exclude each other</source>
        <translation>--once 与 --poll 不能同时使用</translation>
    </message>
    <message>
        <source>--demo needs the window; drop --once or --poll</source>
        <translation>--demo 需要窗口；请去掉 --once 或 --poll</translation>
    </message>
    <message>
        <source>--poll takes a count of 0 or more, not %1</source>
        <translation>--poll 需要 0 或更大的次数，而不是 %1</translation>
    </message>
    <message>
        <source>--port needs a device</source>
        <translation>--port 需要一个设备</translation>
    </message>
    <message>
        <source>--use-com takes 1 or 2, not %1</source>
        <translation>--use-com 只能是 1 或 2，而不是 %1</translation>
    </message>
    <message>
        <source>--baud takes 4800 or 9600, not %1</source>
        <translation>--baud 只能是 4800 或 9600，而不是 %1</translation>
    </message>
    <message>
        <source>--address takes a number from 1 to 255, not %1</source>
        <translation>--address 需要 1 到 255 的数，而不是 %1</translation>
    </message>
    <message>
        <source>--interval takes milliseconds, 1 or more, not %1</source>
        <translation>--interval 需要 1 或更大的毫秒数，而不是 %1</translation>
    </message>
    <message>
        <source>With --record: go on in a new file every day at local midnight, every hour, or before a row would take the file past a size in bytes (with k, M or G: 50M).</source>
        <translation>与 --record 一起使用：每天本地时间午夜、每小时，或在下一行会使文件超过指定字节数之前（可加 k、M 或 G，如 50M），改写到新文件。</translation>
    </message>
    <message>
        <source>daily|hourly|size</source>
        <translation>daily|hourly|大小</translation>
    </message>
    <message>
        <source>Write every byte on the line to a pcap capture as it goes (link type 147, for Wireshark as Modbus RTU): a new file gets a header, a capture of that link type is appended to, any other file is refused.</source>
        <translation>将线路上的每个字节随时写入 pcap 抓包文件（链路类型 147，供 Wireshark 按 Modbus RTU 解析）：新文件写入文件头，该链路类型的抓包文件会被追加，其他文件一律拒绝。</translation>
    </message>
    <message>
        <source>Without a window: look for a device on the port of --port, at every speed, parity and address unless --baud (a list, such as 9600,19200), --address (a range, such as 1-32) or --parity narrow it, and print a line for each that answers.</source>
        <translation>不打开窗口：在 --port 的端口上查找设备，除非用 --baud（列表，例如 9600,19200）、--address（范围，例如 1-32）或 --parity 加以限定，尝试每种速率、校验方式和地址，并为每个应答的设备打印一行。</translation>
    </message>
    <message>
        <source>With --scan: the parities to try, of none, even and odd (default all).</source>
        <translation>与 --scan 一起使用：要尝试的校验方式，取自 none、even 和 odd（默认全部）。</translation>
    </message>
    <message>
        <source>list</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>With --scan: give each device 500 ms to answer instead of 100 ms.</source>
        <translation>与 --scan 一起使用：给每个设备 500 毫秒而不是 100 毫秒来应答。</translation>
    </message>
    <message>
        <source>--%1 goes with --scan</source>
        <translation>--%1 需与 --scan 一起使用</translation>
    </message>
    <message>
        <source>--%1 needs a value that is not empty</source>
        <translation>--%1 需要一个非空的值</translation>
    </message>
    <message>
        <source>--rotate says when a recording goes on in a new file; give --record too</source>
        <translation>--rotate 指定记录何时改写到新文件；请同时给出 --record</translation>
    </message>
    <message>
        <source>--rotate takes daily, hourly or a size in bytes such as 50M, not &quot;%1&quot;</source>
        <translation>--rotate 只接受 daily、hourly 或字节数（如 50M），而不是“%1”</translation>
    </message>
    <message>
        <source>--capture needs the name of a file</source>
        <translation>--capture 需要一个文件名</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2：%3</translation>
    </message>
    <message>
        <source>--scan searches the port of --port; drop --%1</source>
        <translation>--scan 搜索 --port 的端口；请去掉 --%1</translation>
    </message>
    <message>
        <source>--scan needs the port to search: --port PATH</source>
        <translation>--scan 需要要搜索的端口：--port 路径</translation>
    </message>
    <message>
        <source>Without a window: ask the device at --address on --port its name (Read Device Identification: vendor, product code, revision) and print it.</source>
        <translation>无窗口时：询问 --port 上 --address 处设备的名称（读设备标识：厂商、产品代码、版本）并打印。</translation>
    </message>
    <message>
        <source>--identify asks the device its name once; drop --%1</source>
        <translation>--identify 只询问一次设备名称；请去掉 --%1</translation>
    </message>
    <message>
        <source>Without a window: tell which kind of network gateway answers at HOST:PORT (RFC 2217, Modbus TCP, or RTU over TCP), asking --address (default 1), in a few seconds.</source>
        <translation>无窗口时：在几秒内判断 主机:端口 处应答的是哪种网络网关（RFC 2217、Modbus TCP 或 RTU over TCP），询问 --address（默认 1）。</translation>
    </message>
    <message>
        <source>host:port</source>
        <translation>主机:端口</translation>
    </message>
    <message>
        <source>--probe asks the gateway it names; drop --%1</source>
        <translation>--probe 询问其指定的网关；请去掉 --%1</translation>
    </message>
    <message>
        <source>--probe %1: %2</source>
        <translation>--probe %1：%2</translation>
    </message>
    <message>
        <source>Device that Com1 opens (default %1), or a network gateway as tcp://HOST:PORT (RTU over TCP), modbus-tcp://HOST[:PORT] (Modbus TCP, port 502 unless given) or rfc2217://HOST:PORT (RFC 2217).</source>
        <translation>Com1 打开的设备（默认 %1），或网络网关：tcp://主机:端口（RTU over TCP）、modbus-tcp://主机[:端口]（Modbus TCP，未给出端口时为 502）或 rfc2217://主机:端口（RFC 2217）。</translation>
    </message>
    <message>
        <source>Device that Com2 opens (default %1), or a network gateway as tcp://HOST:PORT (RTU over TCP), modbus-tcp://HOST[:PORT] (Modbus TCP, port 502 unless given) or rfc2217://HOST:PORT (RFC 2217).</source>
        <translation>Com2 打开的设备（默认 %1），或网络网关：tcp://主机:端口（RTU over TCP）、modbus-tcp://主机[:端口]（Modbus TCP，未给出端口时为 502）或 rfc2217://主机:端口（RFC 2217）。</translation>
    </message>
    <message>
        <source>Without a window: the device to poll (a path, a link, or a network gateway as tcp://HOST:PORT, modbus-tcp://HOST[:PORT] or rfc2217://HOST:PORT); default: the device of the port --use-com names.</source>
        <translation>无窗口时：要轮询的设备（路径、链接，或网络网关 tcp://主机:端口、modbus-tcp://主机[:端口] 或 rfc2217://主机:端口）；默认：--use-com 所指端口的设备。</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session</source>
        <translation>没有可显示窗口的显示器（DISPLAY 和 WAYLAND_DISPLAY 均未设置）；请在桌面会话中启动</translation>
    </message>
    <message>
        <source>cannot connect to the X display &quot;%1&quot; (is the X server running, or has the ssh -X connection ended?)</source>
        <translation>无法连接 X 显示器“%1”（X 服务器是否在运行，或者 ssh -X 连接已经断开？）</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; does not answer</source>
        <translation>X 显示器“%1”没有应答</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Try &apos;ardelvane --help&apos;.</source>
        <translation>请运行“ardelvane --help”查看用法。</translation>
    </message>
</context>
<context>
    <name>NetworkDevice</name>
    <message>
        <source>%1 is not a host name: it is longer than %2 characters</source>
        <translation>%1 不是主机名：长度超过 %2 个字符</translation>
    </message>
    <message>
        <source>%1 is not a host name: a name is letters, digits and hyphens, in parts of 1 to 63 characters between dots, with no hyphen at either end of a part</source>
        <translation>%1 不是主机名：主机名由字母、数字和连字符组成，用点分成若干段，每段 1 至 63 个字符，段的首尾不能是连字符</translation>
    </message>
    <message>
        <source>a network device is written tcp://HOST:PORT</source>
        <translation>网络设备的写法为 tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>the bracket of the IPv6 address is not closed</source>
        <translation>IPv6 地址的方括号没有闭合</translation>
    </message>
    <message>
        <source>%1 is not an IPv6 address</source>
        <translation>%1 不是 IPv6 地址</translation>
    </message>
    <message>
        <source>no port: write tcp://HOST:PORT</source>
        <translation>缺少端口：请写成 tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>an IPv6 address is written in brackets, as in tcp://[fe80::1]:502</source>
        <translation>IPv6 地址须写在方括号内，例如 tcp://[fe80::1]:502</translation>
    </message>
    <message>
        <source>no host: write tcp://HOST:PORT</source>
        <translation>缺少主机：请写成 tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>%1 is not an IPv4 address: it is four numbers of 0 to 255 between dots</source>
        <translation>%1 不是 IPv4 地址：IPv4 地址是用点隔开的四个 0 至 255 的数</translation>
    </message>
    <message>
        <source>the port must be a number from 1 to 65535, not %1</source>
        <translation>端口必须是 1 至 65535 之间的数，而不是 %1</translation>
    </message>
    <message>
        <source>A network gateway: the line speed is set on the gateway, 4800 and 9600 do not reach it.</source>
        <translation>网络网关：线路速率在网关上设置，4800 和 9600 对它不起作用。</translation>
    </message>
</context>
<context>
    <name>app::ScanRun</name>
    <message>
        <source>address %1 at %2: %3</source>
        <translation>地址 %1，%2：%3</translation>
    </message>
    <message>
        <source>%1 of %2 tries in %3 (at least %4: the wire time and the wait for each); devices found: %5</source>
        <translation>%2 次中完成 %1 次，用时 %3（至少 %4：线路时间加每次等待）；找到设备：%5</translation>
    </message>
    <message>
        <source>scanning %1: %2 tries; with nothing there, %3; Ctrl+C stops</source>
        <translation>正在扫描 %1：%2 次尝试；若无设备，需 %3；按 Ctrl+C 停止</translation>
    </message>
</context>
<context>
    <name>chart::TrendChart</name>
    <message>
        <source>Ardelvane: trend chart</source>
        <translation>Ardelvane：趋势图</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>A相</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>B相</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>C相</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Trip</source>
        <translation>跳闸</translation>
    </message>
    <message>
        <source>Fault</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>Over-temperature</source>
        <translation>超温</translation>
    </message>
    <message>
        <source>Fan</source>
        <translation>风机</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 分钟</translation>
    </message>
    <message>
        <source>1 h</source>
        <translation>1 小时</translation>
    </message>
    <message>
        <source>8 h</source>
        <translation>8 小时</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Span:</source>
        <translation>时间范围：</translation>
    </message>
    <message>
        <source>No reading here</source>
        <translation>此处无读数</translation>
    </message>
    <message>
        <source>%1   A %2   B %3   C %4   Max %5</source>
        <translation>%1   A相 %2   B相 %3   C相 %4   Max %5</translation>
    </message>
</context>
<context>
    <name>exchange::ExchangeOutcome</name>
    <message>
        <source>OK</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>OK, %1 ms</source>
        <translation>正常，%1 毫秒</translation>
    </message>
    <message>
        <source>%1, %2 extra bytes</source>
        <translation>%1，多余 %2 字节</translation>
    </message>
    <message>
        <source>%1, 1 extra byte</source>
        <translation>%1，多余 1 字节</translation>
    </message>
    <message>
        <source>No reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>CRC error</source>
        <translation>CRC 校验错误</translation>
    </message>
    <message>
        <source>Exception %1: %2</source>
        <translation>异常 %1：%2</translation>
    </message>
    <message>
        <source>Exception %1</source>
        <translation>异常 %1</translation>
    </message>
    <message>
        <source>Reply from address %1</source>
        <translation>来自地址 %1 的应答</translation>
    </message>
    <message>
        <source>Wrong function %1</source>
        <translation>功能码错误 %1</translation>
    </message>
    <message>
        <source>Wrong byte count %1</source>
        <translation>字节数错误 %1</translation>
    </message>
    <message>
        <source>Too short: %1 bytes</source>
        <translation>过短：%1 字节</translation>
    </message>
    <message>
        <source>Too short: 1 byte</source>
        <translation>过短：1 字节</translation>
    </message>
    <message>
        <source>Port lost</source>
        <translation>串口丢失</translation>
    </message>
    <message>
        <source>Request not written</source>
        <translation>请求未发出</translation>
    </message>
    <message>
        <source>illegal function</source>
        <translation>非法功能</translation>
    </message>
    <message>
        <source>illegal data address</source>
        <translation>非法数据地址</translation>
    </message>
    <message>
        <source>illegal data value</source>
        <translation>非法数据值</translation>
    </message>
    <message>
        <source>server device failure</source>
        <translation>从站设备故障</translation>
    </message>
    <message>
        <source>acknowledge</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>server device busy</source>
        <translation>从站设备忙</translation>
    </message>
    <message>
        <source>gateway path unavailable</source>
        <translation>网关路径不可用</translation>
    </message>
    <message>
        <source>gateway target device failed to respond</source>
        <translation>网关目标设备无响应</translation>
    </message>
    <message>
        <source>No reply before the next request</source>
        <translation>下一个请求发出前无应答</translation>
    </message>
    <message>
        <source>OK, may answer an earlier request</source>
        <translation>正常，可能是对上一个请求的应答</translation>
    </message>
    <message>
        <source>Port not opened: %1</source>
        <translation>串口未能打开：%1</translation>
    </message>
    <message>
        <source>Echo only: the adapter returns what it sends; no reply</source>
        <translation>只有回显：转换器把发送的内容送回；无应答</translation>
    </message>
    <message>
        <source>%1 (echo removed)</source>
        <translation>%1（已去除回显）</translation>
    </message>
    <message>
        <source>memory parity error</source>
        <translation>存储奇偶性差错</translation>
    </message>
</context>
<context>
    <name>exchange::ScanPlan</name>
    <message>
        <source>&quot;%1&quot; is not a standard baud rate</source>
        <translation>“%1”不是标准波特率</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an address or a range of addresses within 1-255, such as 17 or 1-32</source>
        <translation>“%1”不是 1-255 之内的地址或地址范围，例如 17 或 1-32</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no parity: none, even or odd</source>
        <translation>“%1”不是校验方式：none、even 或 odd</translation>
    </message>
</context>
<context>
    <name>exchange::Scanner</name>
    <message>
        <source>A %1 · B %2 · C %3 · Max %4</source>
        <translation>A %1 · B %2 · C %3 · Max %4</translation>
    </message>
    <message>
        <source>something answers at %1, garbled: another speed or parity?</source>
        <translation>在 %1 下有应答，但是乱码：是别的速率或校验方式？</translation>
    </message>
    <message>
        <source>a reply from address %1 to a request for %2: a late reply, or a device that answers more than its own address</source>
        <translation>地址 %1 回复了发给 %2 的请求：迟到的回复，或一个不只应答自己地址的设备</translation>
    </message>
    <message>
        <source>the form polls 4800 or 9600 baud, 8N1 only: the device&apos;s own setting must change to one of those</source>
        <translation>窗体只以 4800 或 9600 波特、8N1 轮询：必须把设备自身的设置改为其中之一</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分</translation>
    </message>
    <message>
        <source>Port lost</source>
        <translation>端口丢失</translation>
    </message>
</context>
<context>
    <name>logview::LogView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
</context>
<context>
    <name>recorder::Wording</name>
    <message>
        <source>a regular file</source>
        <translation>普通文件</translation>
    </message>
    <message>
        <source>a directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>a pipe (FIFO)</source>
        <translation>管道（FIFO）</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>a device (a terminal, a serial port or the like)</source>
        <translation>设备（终端、串口之类）</translation>
    </message>
    <message>
        <source>a disk device</source>
        <translation>磁盘设备</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>特殊文件</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>它是%1，不是普通文件</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is %2, not a regular file. A recording is written to a regular file only; choose another.</source>
        <translation>无法开始记录：%1 是%2，不是普通文件。记录只写入普通文件；请另选一个。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is being recorded already, by this program.</source>
        <translation>无法开始记录：本程序已在记录 %1。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is locked by another program.</source>
        <translation>无法开始记录：%1 已被另一个程序锁定。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is being recorded by another %2, PID %3.</source>
        <translation>无法开始记录：另一个 %2（PID %3）正在记录 %1。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is locked by %2, PID %3.</source>
        <translation>无法开始记录：%1 已被 %2（PID %3）锁定。</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>另一个程序</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 cannot be written (%2).</source>
        <translation>无法开始记录：无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>%1 was emptied or cut short by another program while it was being recorded. The header was written again before the next row; recording goes on.</source>
        <translation>记录期间 %1 被另一个程序清空或截短。已在下一行之前重新写入表头；记录继续。</translation>
    </message>
    <message>
        <source>%1 was cut short by another program while it was being recorded. The next row starts on a line of its own; recording goes on.</source>
        <translation>记录期间 %1 被另一个程序截短。下一行另起一行写入；记录继续。</translation>
    </message>
    <message>
        <source>Recording goes on in %1.</source>
        <translation>记录继续写入 %1。</translation>
    </message>
</context>
<context>
    <name>serial::PortList</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>USB %1:%2</source>
        <translation>USB %1:%2</translation>
    </message>
    <message>
        <source>by-id %1</source>
        <translation>by-id %1</translation>
    </message>
</context>
<context>
    <name>serial::Refusal</name>
    <message>
        <source>Permission denied</source>
        <translation>权限被拒绝</translation>
    </message>
    <message>
        <source>Permission denied: only its owner, %1, may open it (mode %2), and no group membership would help: open it as %1, or have its permissions changed</source>
        <translation>权限被拒绝：只有其所有者 %1 可以打开它（权限 %2），加入任何组都无济于事：请以 %1 身份打开，或更改它的权限</translation>
    </message>
    <message>
        <source>Permission denied although this session is in the %1 group (mode %2, owner %3): the system refuses it by other means</source>
        <translation>权限被拒绝，尽管本会话已在 %1 组中（权限 %2，所有者 %3）：系统以其他方式拒绝了访问</translation>
    </message>
    <message>
        <source>Permission denied: you are in the %1 group, but this session began before you joined it: log out and in again</source>
        <translation>权限被拒绝：您已在 %1 组中，但本会话开始于您加入该组之前：请注销并重新登录</translation>
    </message>
    <message>
        <source>Permission denied: add yourself to the %1 group (sudo adduser $USER %1) and log in again</source>
        <translation>权限被拒绝：请将自己加入 %1 组（sudo adduser $USER %1）并重新登录</translation>
    </message>
    <message>
        <source>In use by another program</source>
        <translation>正被另一个程序使用</translation>
    </message>
    <message>
        <source>In use by this program: another of its ports has it open</source>
        <translation>正被本程序使用：它的另一个端口已打开该设备</translation>
    </message>
    <message>
        <source>In use by another program (PID %1)</source>
        <translation>正被另一个程序使用（PID %1）</translation>
    </message>
    <message>
        <source>In use by another program (PID %1, %2)</source>
        <translation>正被另一个程序使用（PID %1，%2）</translation>
    </message>
    <message>
        <source>No such device: an on-board port with no hardware behind it; choose another port</source>
        <translation>没有此设备：这是一个背后没有硬件的板载端口；请选择另一个端口</translation>
    </message>
    <message>
        <source>No such device: plug the adapter in, or choose another port</source>
        <translation>没有此设备：请插入适配器，或选择另一个端口</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>in use (PID %1, %2)</source>
        <translation>使用中（PID %1，%2）</translation>
    </message>
    <message>
        <source>in use (PID %1)</source>
        <translation>使用中（PID %1）</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>no permission: join group %1</source>
        <translation>无权限：请加入 %1 组</translation>
    </message>
    <message>
        <source>no permission</source>
        <translation>无权限</translation>
    </message>
</context>
<context>
    <name>serial::SerialPort</name>
    <message>
        <source>Not a serial port: %1</source>
        <translation>不是串口：%1</translation>
    </message>
    <message>
        <source>Cannot open it: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>COM%1 (%2): %3</source>
        <translation>COM%1（%2）：%3</translation>
    </message>
    <message>
        <source>Connecting to %1 (%2 s at most)</source>
        <translation>正在连接 %1（最多 %2 秒）</translation>
    </message>
</context>
<context>
    <name>traffic::RowFormat</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Since request</source>
        <translation>距请求</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>响应时间</translation>
    </message>
    <message>
        <source>Pieces</source>
        <translation>分段</translation>
    </message>
    <message>
        <source>request → device</source>
        <translation>请求 → 设备</translation>
    </message>
    <message>
        <source>reply ← device</source>
        <translation>应答 ← 设备</translation>
    </message>
    <message>
        <source>unsolicited</source>
        <translation>未请求</translation>
    </message>
    <message>
        <source>%1 (%2 kept)</source>
        <translation>%1（保留 %2）</translation>
    </message>
    <message>
        <source>not finished</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>%1 (+%2)</source>
        <translation>%1（+%2）</translation>
    </message>
</context>
<context>
    <name>traffic::TrafficActions</name>
    <message>
        <source>Save traffic</source>
        <translation>保存通信数据</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>文本 (*.txt)</translation>
    </message>
    <message>
        <source>Capture for Wireshark (*.pcap)</source>
        <translation>Wireshark 抓包文件 (*.pcap)</translation>
    </message>
    <message>
        <source>T&amp;raffic</source>
        <translation>通信数据(&amp;R)</translation>
    </message>
    <message>
        <source>Save &amp;traffic…</source>
        <translation>保存通信数据(&amp;T)…</translation>
    </message>
    <message>
        <source>The traffic could not be saved to %1 (%2).</source>
        <translation>无法将通信数据保存到 %1（%2）。</translation>
    </message>
</context>
<context>
    <name>traffic::TrafficLog</name>
    <message>
        <source>%1 is not a capture this tool can append to (%2). Nothing was written to it; choose another file.</source>
        <translation>%1 不是本工具可以追加的抓包文件（%2）。未向其写入任何内容；请选择其他文件。</translation>
    </message>
    <message>
        <source>Capturing cannot start: another program is writing to %1.</source>
        <translation>无法开始抓包：另一个程序正在写入 %1。</translation>
    </message>
    <message>
        <source>Capturing cannot start: %1 is no file to capture to (%2). A capture is written to a regular file only; choose another.</source>
        <translation>无法开始捕获：%1 不是可以写入捕获的文件（%2）。捕获只写入普通文件；请另选一个。</translation>
    </message>
    <message>
        <source>Capturing cannot start: %1 cannot be written (%2).</source>
        <translation>无法开始抓包：无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>Capturing stopped: %1 could not be written (%2). Every exchange before is in the file; polling goes on.</source>
        <translation>抓包已停止：无法写入 %1（%2）。此前的每次交换都已在文件中；轮询继续进行。</translation>
    </message>
</context>
<context>
    <name>traffic::TrafficWindow</name>
    <message>
        <source>&amp;Pause</source>
        <translation>暂停(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Only exchanges that were not good</source>
        <translation>仅显示不正常的交换(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Decimal</source>
        <translation>十进制(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Ardelvane: traffic</source>
        <translation>Ardelvane：通信数据</translation>
    </message>
    <message>
        <source>%1 exchanges kept, %2 older ones dropped</source>
        <translation>保留 %1 次交换，已丢弃 %2 次较早的交换</translation>
    </message>
</context>
<context>
    <name>ui::AppWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>重置统计</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Keep polling when the port is lost</source>
        <translation>串口丢失时继续轮询(&amp;K)</translation>
    </message>
    <message>
        <source>For a run left alone: a pulled adapter shows no box and stops nothing; every tick tries the port again by its name.</source>
        <translation>用于无人值守运行：拔出转换器时不弹出对话框，也不停止任何操作；每次定时都按名称重新尝试串口。</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Find device…</source>
        <translation>查找设备(&amp;F)…</translation>
    </message>
    <message>
        <source>&amp;About Ardelvane</source>
        <translation>关于 Ardelvane(&amp;A)</translation>
    </message>
    <message>
        <source>About Ardelvane</source>
        <translation>关于 Ardelvane</translation>
    </message>
    <message>
        <source>Ardelvane %1

Polls one Modbus RTU device on a serial line for its status and four readings.

Built with Qt %2, running on Qt %3.
Licence: GPL-3.0-or-later.</source>
        <translation>Ardelvane %1

通过串口轮询一台 Modbus RTU 设备的状态和四个读数。

使用 Qt %2 构建，运行于 Qt %3。
许可证：GPL-3.0-or-later。</translation>
    </message>
    <message>
        <source>&amp;Identify device…</source>
        <translation>识别设备(&amp;I)…</translation>
    </message>
    <message>
        <source>Identify &amp;gateway…</source>
        <translation>识别网关(&amp;G)…</translation>
    </message>
</context>
<context>
    <name>ui::ChartKeeper</name>
    <message>
        <source>&amp;Export chart image…</source>
        <translation>导出图表图片(&amp;E)…</translation>
    </message>
    <message>
        <source>&amp;Trend chart</source>
        <translation>趋势图(&amp;T)</translation>
    </message>
    <message>
        <source>The trend chart cannot be shown: %1</source>
        <translation>无法显示趋势图：%1</translation>
    </message>
    <message>
        <source>the image could not be encoded</source>
        <translation>无法编码图片</translation>
    </message>
    <message>
        <source>The chart image could not be saved to %1 (%2).</source>
        <translation>无法将图表图片保存到 %1（%2）。</translation>
    </message>
</context>
<context>
    <name>ui::ConnectNote</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ui::DeviceIdentify</name>
    <message>
        <source>Com%1 (%2), address %3</source>
        <translation>Com%1（%2），地址 %3</translation>
    </message>
    <message>
        <source>%1:

Vendor: %2
Product code: %3
Revision: %4</source>
        <translation>%1：

厂商：%2
产品代码：%3
版本：%4</translation>
    </message>
    <message>
        <source>Product name: %1</source>
        <translation>产品名称：%1</translation>
    </message>
    <message>
        <source>Model: %1</source>
        <translation>型号：%1</translation>
    </message>
    <message>
        <source>Application: %1</source>
        <translation>应用：%1</translation>
    </message>
    <message>
        <source>Vendor&apos;s web site: %1</source>
        <translation>厂商网站：%1</translation>
    </message>
    <message>
        <source>%1 does not tell its name (%2). Polling it is not affected.</source>
        <translation>%1 不提供其名称（%2）。对它的轮询不受影响。</translation>
    </message>
    <message>
        <source>Identify device</source>
        <translation>识别设备</translation>
    </message>
</context>
<context>
    <name>ui::GatewayProbeDialog</name>
    <message>
        <source>Identify gateway</source>
        <translation>识别网关</translation>
    </message>
    <message>
        <source>Tries, in a few seconds, a Telnet COM-PORT-OPTION negotiation (RFC 2217), one Modbus TCP request and one RTU request, each the form&apos;s status request to the form&apos;s address, and says which kind of gateway answered.</source>
        <translation>在几秒内依次尝试 Telnet COM-PORT-OPTION 协商（RFC 2217）、一次 Modbus TCP 请求和一次 RTU 请求（均为窗体向窗体地址发送的状态请求），并说明应答的是哪种网关。</translation>
    </message>
    <message>
        <source>10.0.0.5:4001</source>
        <translation>10.0.0.5:4001</translation>
    </message>
    <message>
        <source>&amp;Identify</source>
        <translation>识别(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Use</source>
        <translation>使用(&amp;U)</translation>
    </message>
    <message>
        <source>Map the port chosen beside it to the gateway as found</source>
        <translation>将旁边所选的端口映射到识别出的网关</translation>
    </message>
    <message>
        <source>&amp;Host:port:</source>
        <translation>主机:端口(&amp;H)：</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>正在询问 %1…</translation>
    </message>
</context>
<context>
    <name>ui::LinkStatus</name>
    <message>
        <source>Sent %1 · OK %2 · Errors %3 · No reply %4</source>
        <translation>发送 %1 · 正常 %2 · 错误 %3 · 无应答 %4</translation>
    </message>
    <message>
        <source>min %1 / mean %2 / max %3 ms</source>
        <translation>最小 %1 / 平均 %2 / 最大 %3 毫秒</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 小时</translation>
    </message>
    <message>
        <source>Readings are from %1 (%2 ago)</source>
        <translation>读数来自 %1（%2前）</translation>
    </message>
    <message>
        <source>Requests written: %1
Good replies: %2
No reply: %3
CRC errors: %4
Exceptions: %5
From another address: %6
Wrong function: %7
Wrong byte count: %8
Too short: %9
Port lost: %10
Not written: %11</source>
        <translation>已发送请求：%1
正常应答：%2
无应答：%3
CRC 错误：%4
异常应答：%5
来自其他地址：%6
功能码错误：%7
字节数错误：%8
过短：%9
串口丢失：%10
未发出：%11</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>重置统计</translation>
    </message>
    <message>
        <source>Port lost at %1: %2; trying again at every tick</source>
        <translation>串口于 %1 丢失：%2；每次定时都会重试</translation>
    </message>
    <message>
        <source>No port since %1: %2; trying again at every tick</source>
        <translation>自 %1 起无串口：%2；每次定时都会重试</translation>
    </message>
    <message>
        <source>Readings are from a read that begins with the adapter&apos;s echo</source>
        <translation>读数来自以转换器回显开头的一次读取</translation>
    </message>
    <message>
        <source>Readings are from bytes that came with no request</source>
        <translation>读数来自没有请求时收到的字节</translation>
    </message>
    <message>
        <source>Readings are from a reply with a CRC error</source>
        <translation>读数来自一个 CRC 错误的应答</translation>
    </message>
    <message>
        <source>Readings are from a reply that was not good: %1</source>
        <translation>读数来自一个不正确的应答：%1</translation>
    </message>
    <message>
        <source>Port outages: %1, %2 s in all, the longest %3 s</source>
        <translation>串口中断：%1 次，共 %2 秒，最长 %3 秒</translation>
    </message>
    <message>
        <source>The device answers slower than the poll interval: a reply may answer the request before it, so it is given no response time. Single sends (命令发送) time it.</source>
        <translation>设备应答比轮询间隔慢：一个应答可能属于前一个请求，因此不给出响应时间。单次发送（命令发送）可以测出它。</translation>
    </message>
    <message>
        <source>The adapter hands back every request it sends (echo) before the reply, which was judged behind it: turn on the adapter&apos;s echo suppression, or check its automatic send/receive direction setting.</source>
        <translation>转换器在应答前把发送的每个请求送回（回显），应答已在回显之后判断：请打开转换器的回显抑制，或检查其自动收发方向设置。</translation>
    </message>
    <message>
        <source>The reply came in %1 pieces, the longest pause %2 ms: a USB adapter&apos;s latency timer</source>
        <translation>应答分 %1 段到达，最长间隔 %2 毫秒：USB 转换器的延迟定时器所致</translation>
    </message>
    <message>
        <source>%1; on Linux %2</source>
        <translation>%1；在 Linux 上见 %2</translation>
    </message>
    <message>
        <source>Recording to %1</source>
        <translation>正在记录到 %1</translation>
    </message>
    <message>
        <source>The gateway&apos;s connection carried what was left out: %1</source>
        <translation>网关连接上被略去的内容：%1</translation>
    </message>
</context>
<context>
    <name>ui::LogSaver</name>
    <message>
        <source>&amp;Save log…</source>
        <translation>保存日志(&amp;S)…</translation>
    </message>
    <message>
        <source>The log could not be saved to %1 (%2).</source>
        <translation>无法将日志保存到 %1（%2）。</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>Timer ticks</source>
        <translation>定时器计数</translation>
    </message>
    <message>
        <source>Replies received</source>
        <translation>接收次数</translation>
    </message>
    <message>
        <source>Receive log</source>
        <translation>接收数据</translation>
    </message>
</context>
<context>
    <name>ui::NetworkDeviceDialog</name>
    <message>
        <source>Com%1: network device</source>
        <translation>Com%1：网络设备</translation>
    </message>
    <message>
        <source>10.0.0.5 or gateway.example</source>
        <translation>10.0.0.5 或 gateway.example</translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation>主机(&amp;H)：</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>端口(&amp;P)：</translation>
    </message>
    <message>
        <source>Give the gateway&apos;s host name or address.</source>
        <translation>请填写网关的主机名或地址。</translation>
    </message>
    <message>
        <source>A serial device server (RS-485 to Ethernet) in its TCP server mode, passing the Modbus RTU frames unchanged, or a Modbus TCP gateway, which takes each request behind an MBAP header and the address as its unit id. The line speed is set on the gateway.</source>
        <translation>处于 TCP 服务器模式的串口服务器（RS-485 转以太网），原样转发 Modbus RTU 帧；或 Modbus TCP 网关，每个请求带 MBAP 报头，地址作为单元标识。线路速率在网关上设置。</translation>
    </message>
    <message>
        <source>RTU over TCP (a transparent serial server)</source>
        <translation>RTU over TCP（透明串口服务器）</translation>
    </message>
    <message>
        <source>Modbus TCP (MBAP header, unit id = address)</source>
        <translation>Modbus TCP（MBAP 报头，单元标识 = 地址）</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>类型(&amp;K)：</translation>
    </message>
    <message>
        <source>RFC 2217 (Telnet; the form&apos;s speed reaches the line)</source>
        <translation>RFC 2217（Telnet；窗体的速率会设置到线路上）</translation>
    </message>
</context>
<context>
    <name>ui::PortMenu</name>
    <message>
        <source>Device for Com%1</source>
        <translation>Com%1 的设备</translation>
    </message>
    <message>
        <source>Any serial device: /dev/ttyUSB0, a link under /dev/serial/by-id/, a pseudo-terminal such as /dev/pts/3.</source>
        <translation>任何串口设备：/dev/ttyUSB0、/dev/serial/by-id/ 下的链接、伪终端如 /dev/pts/3。</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message>
        <source>Serial device</source>
        <translation>串口设备</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>端口(&amp;P)</translation>
    </message>
    <message>
        <source>Com1 opens %1, which this machine does not have or which has no hardware behind it. One USB serial adapter is plugged in: %2.

Make it Com1? The choice is kept for the next start; the Port menu changes it.</source>
        <translation>Com1 打开 %1，但本机没有它，或它背后没有硬件。已插入一个 USB 串口适配器：%2。

把它设为 Com1 吗？此选择会保留到下次启动；可在“端口”菜单中更改。</translation>
    </message>
    <message>
        <source>Com%1: %2</source>
        <translation>Com%1：%2</translation>
    </message>
    <message>
        <source>Com%1 is %2</source>
        <translation>Com%1 是 %2</translation>
    </message>
    <message>
        <source>No serial ports found</source>
        <translation>未找到串口</translation>
    </message>
    <message>
        <source>%1 — a network gateway</source>
        <translation>%1 — 网络网关</translation>
    </message>
    <message>
        <source>%1 — not among the machine&apos;s ports</source>
        <translation>%1 — 不在本机的端口之列</translation>
    </message>
    <message>
        <source>Other device…</source>
        <translation>其他设备…</translation>
    </message>
    <message>
        <source>Network device…</source>
        <translation>网络设备…</translation>
    </message>
</context>
<context>
    <name>ui::QuietIconProvider</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
</context>
<context>
    <name>ui::RecordKeeper</name>
    <message>
        <source>Save log</source>
        <translation>保存日志</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Record readings</source>
        <translation>记录读数</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV 文件 (*.csv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Export chart image</source>
        <translation>导出图表图片</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
</context>
<context>
    <name>ui::RecordingControl</name>
    <message>
        <source>&amp;Record readings…</source>
        <translation>记录读数(&amp;R)…</translation>
    </message>
    <message>
        <source>S&amp;top recording</source>
        <translation>停止记录(&amp;T)</translation>
    </message>
    <message>
        <source>%1 is not a recording of this tool: its first line is not the header this tool writes. Nothing was written to it; choose another file.</source>
        <translation>%1 不是本工具的记录文件：其第一行不是本工具写入的表头。未向其写入任何内容，请另选文件。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 cannot be written (%2).</source>
        <translation>无法开始记录：无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>Recording stopped: %1 was deleted, or its folder removed. Polling goes on; choose File &gt; Record readings… to record again.</source>
        <translation>记录已停止：%1 已被删除，或其所在文件夹已被移除。轮询继续；如需再次记录，请选择“文件 &gt; 记录读数…”。</translation>
    </message>
    <message>
        <source>Recording stopped: %1 could not be written (%2). Every row before is in the file; polling goes on.</source>
        <translation>记录已停止：无法写入 %1（%2）。此前的每一行都已在文件中；轮询继续。</translation>
    </message>
</context>
<context>
    <name>ui::RotationDialog</name>
    <message>
        <source>Never: one file</source>
        <translation>从不：只用一个文件</translation>
    </message>
    <message>
        <source>Every day, at midnight</source>
        <translation>每天午夜</translation>
    </message>
    <message>
        <source>Every hour</source>
        <translation>每小时</translation>
    </message>
    <message>
        <source>When the file would pass a size</source>
        <translation>文件将超过指定大小时</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>New file:</source>
        <translation>新文件：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Every row goes to %1.</source>
        <translation>每一行都写入 %1。</translation>
    </message>
    <message>
        <source>Files: %1, then %2, …</source>
        <translation>文件：%1，然后 %2，……</translation>
    </message>
    <message>
        <source>Files: %1, then %2, %3, …</source>
        <translation>文件：%1，然后 %2、%3，……</translation>
    </message>
</context>
<context>
    <name>ui::ScanDialog</name>
    <message>
        <source>Find device</source>
        <translation>查找设备</translation>
    </message>
    <message>
        <source>Com%1 (%2)</source>
        <translation>Com%1（%2）</translation>
    </message>
    <message>
        <source>none (8N1)</source>
        <translation>无（8N1）</translation>
    </message>
    <message>
        <source>even (8E1)</source>
        <translation>偶（8E1）</translation>
    </message>
    <message>
        <source>odd (8O1)</source>
        <translation>奇（8O1）</translation>
    </message>
    <message>
        <source>to</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Patient: give each device 500 ms to answer, not 100 ms</source>
        <translation>耐心：给每个设备 500 毫秒而不是 100 毫秒来应答</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Speeds:</source>
        <translation>速率：</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>校验：</translation>
    </message>
    <message>
        <source>Addresses:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Polling is stopped while the scan runs; it starts again when this window closes.</source>
        <translation>扫描期间轮询已停止；关闭此窗口后重新开始。</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速率</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>响应</translation>
    </message>
    <message>
        <source>What it said</source>
        <translation>应答内容</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Put the port, the speed and the address into the form</source>
        <translation>把端口、速率和地址填入窗体</translation>
    </message>
    <message>
        <source>Nothing to try: choose a speed, a parity and addresses.</source>
        <translation>没有可尝试的：请选择速率、校验方式和地址。</translation>
    </message>
    <message>
        <source>%1 tries; with nothing there, %2</source>
        <translation>%1 次尝试；若无设备，需 %2</translation>
    </message>
    <message>
        <source>Trying address %1 at %2 (%3 of %4); at most %5 left</source>
        <translation>正在尝试地址 %1，%2（第 %3 次，共 %4 次）；最多还剩 %5</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>找到 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 tries: %3</source>
        <translation>在 %2 次中的第 %1 次后停止：%3</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2 tries; %3. The port is released.</source>
        <translation>在 %2 次中的第 %1 次后取消；%3。端口已释放。</translation>
    </message>
    <message>
        <source>Done: %1 tries in %2 (at least %3: the wire time and the wait for each); %4.</source>
        <translation>完成：%1 次尝试，用时 %2（至少 %3：线路时间加每次等待）；%4。</translation>
    </message>
    <message>
        <source>does not tell its name</source>
        <translation>不提供其名称</translation>
    </message>
</context>
</TS>
