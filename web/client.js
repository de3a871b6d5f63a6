// The Tarnway web client: plays over one WebSocket at /ws. Every frame is a
// JSON object with a type "t": the server sends text, prompt, echo and gmcp
// frames; the client sends {"t":"line","d":"..."} for each typed line.
// When the server reboots it sends a one-time resume token (GMCP
// Core.Resume) before closing: the client keeps it for this tab, reconnects
// by itself and presents it as its first message, which puts the player
// back in the game without the password.
'use strict';

(function () {
  const MAX_CHUNKS = 3000;   // output kept in the pane, in received frames
  const MAX_HISTORY = 200;   // typed lines kept for up/down
  const RESUME_KEY = 'tarnway.resume';  // sessionStorage: this tab only
  const RETRY_FIRST_MS = 500;   // the first reconnect after a reboot...
  const RETRY_MAX_MS = 5000;    // ...doubling up to this

  const output = document.getElementById('output');
  const promptEl = document.getElementById('prompt');
  const form = document.getElementById('input-form');
  const line = document.getElementById('line');
  const send = document.getElementById('send');
  const statusEl = document.getElementById('status');
  const reconnect = document.getElementById('reconnect');
  const healthBar = document.getElementById('health-bar');
  const healthText = document.getElementById('health-text');
  const roomName = document.getElementById('room-name');
  const roomZone = document.getElementById('room-zone');
  const roomExits = document.getElementById('room-exits');
  const moreBelow = document.getElementById('more-below');

  let socket = null;
  let retryTimer = null;
  let retries = 0;
  let echo = true;
  const history = [];
  let historyAt = 0;    // history.length means "the line being typed"
  let draft = '';

  // ---- ANSI colour ---------------------------------------------------------

  // The server sends SGR sequences only: 0 reset, 1 bold, 22 normal,
  // 30-37 and 40-47 colours (39 and 49 restore the defaults). Style carries
  // over from one frame to the next, as on a terminal.
  const style = { bold: false, fg: -1, bg: -1 };

  function applySgr(params) {
    const codes = params === '' ? [0] : params.split(';').map(Number);
    for (const c of codes) {
      if (c === 0) { style.bold = false; style.fg = -1; style.bg = -1; }
      else if (c === 1) style.bold = true;
      else if (c === 22) style.bold = false;
      else if (c >= 30 && c <= 37) style.fg = c - 30;
      else if (c === 39) style.fg = -1;
      else if (c >= 40 && c <= 47) style.bg = c - 40;
      else if (c === 49) style.bg = -1;
    }
  }

  function styledSpan(text) {
    const span = document.createElement('span');
    const cls = [];
    if (style.bold) cls.push('b');
    if (style.fg >= 0) cls.push('f' + style.fg);
    if (style.bg >= 0) cls.push('k' + style.bg);
    if (cls.length) span.className = cls.join(' ');
    span.textContent = text;
    return span;
  }

  // Appends text with its escape sequences turned into styled spans. Other
  // control sequences are dropped; the text itself is never parsed as HTML.
  function renderAnsi(parent, text) {
    text = text.replace(/\r\n/g, '\n').replace(/\r/g, '');
    const re = /\x1b\[([0-9;]*)([A-Za-z])/g;
    let last = 0;
    let m;
    while ((m = re.exec(text)) !== null) {
      if (m.index > last) parent.appendChild(styledSpan(text.slice(last, m.index)));
      if (m[2] === 'm') applySgr(m[1]);
      last = re.lastIndex;
    }
    const rest = text.slice(last).replace(/\x1b/g, '');
    if (rest) parent.appendChild(styledSpan(rest));
  }

  // ---- Output pane ---------------------------------------------------------

  function atBottom() {
    return output.scrollHeight - output.scrollTop - output.clientHeight < 40;
  }

  // New text follows the view down only while the player is at the bottom;
  // reading the scrollback, the view stays and a marker says there is more.
  function toBottom() {
    output.scrollTop = output.scrollHeight;
    moreBelow.hidden = true;
  }

  function addChunk(fill) {
    const stick = atBottom();
    const chunk = document.createElement('span');
    fill(chunk);
    output.appendChild(chunk);
    const height = output.scrollHeight;
    while (output.childNodes.length > MAX_CHUNKS) output.removeChild(output.firstChild);
    if (stick) {
      toBottom();
    } else {
      // What was dropped from the top must not move the text being read.
      output.scrollTop -= height - output.scrollHeight;
      moreBelow.hidden = false;
    }
  }

  output.addEventListener('scroll', () => { if (atBottom()) moreBelow.hidden = true; });
  moreBelow.addEventListener('click', () => { toBottom(); line.focus(); });

  function showText(text) {
    addChunk((chunk) => renderAnsi(chunk, text));
  }

  function showNote(text, cls) {
    addChunk((chunk) => {
      chunk.className = cls;
      chunk.textContent = '\n' + text + '\n';
    });
  }

  function setPrompt(text) {
    promptEl.textContent = '';
    const saved = { ...style };
    renderAnsi(promptEl, text);
    Object.assign(style, saved);
  }

  // ---- Echo and input ------------------------------------------------------

  function setEcho(on) {
    echo = on;
    line.type = on ? 'text' : 'password';
    line.classList.toggle('secret', !on);
    line.setAttribute('aria-label', on ? 'Command' : 'Password (hidden)');
    line.autocomplete = on ? 'off' : 'current-password';
  }

  function setConnected(on) {
    line.disabled = !on;
    send.disabled = !on;
    reconnect.hidden = on;
    if (on) line.focus();
  }

  form.addEventListener('submit', (ev) => {
    ev.preventDefault();
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    const text = line.value;
    socket.send(JSON.stringify({ t: 'line', d: text }));
    if (echo) {
      // The server does not echo; show what was typed as a terminal would.
      addChunk((chunk) => {
        chunk.className = 'typed';
        chunk.textContent = text + '\n';
      });
      if (text !== '' && history[history.length - 1] !== text) {
        history.push(text);
        if (history.length > MAX_HISTORY) history.shift();
      }
    } else {
      addChunk((chunk) => { chunk.textContent = '\n'; });
    }
    historyAt = history.length;
    draft = '';
    line.value = '';
    toBottom();
  });

  line.addEventListener('keydown', (ev) => {
    if (!echo) return;  // passwords never enter or browse the history
    if (ev.key === 'ArrowUp' && historyAt > 0) {
      if (historyAt === history.length) draft = line.value;
      historyAt--;
      line.value = history[historyAt];
    } else if (ev.key === 'ArrowDown' && historyAt < history.length) {
      historyAt++;
      line.value = historyAt === history.length ? draft : history[historyAt];
    } else {
      return;
    }
    ev.preventDefault();
    line.setSelectionRange(line.value.length, line.value.length);
  });

  // ---- GMCP side panel -----------------------------------------------------

  function firstNumber(obj, names) {
    for (const n of names) {
      if (obj[n] !== undefined && obj[n] !== null && !isNaN(Number(obj[n]))) {
        return Number(obj[n]);
      }
    }
    return null;
  }

  function showVitals(d) {
    if (!d || typeof d !== 'object') return;
    const hp = firstNumber(d, ['hp', 'health', 'HP']);
    const max = firstNumber(d, ['maxhp', 'maxHp', 'max_hp', 'maxhealth', 'maxHealth']);
    if (hp === null) return;
    healthText.textContent = max ? `${hp} / ${max}` : String(hp);
    const frac = max ? Math.max(0, Math.min(1, hp / max)) : 1;
    healthBar.style.width = (frac * 100).toFixed(1) + '%';
    healthBar.classList.toggle('hurt', frac < 0.6 && frac >= 0.3);
    healthBar.classList.toggle('low', frac < 0.3);
  }

  function showRoom(d) {
    if (!d || typeof d !== 'object') return;
    roomName.textContent = d.name || '–';
    roomZone.textContent = d.zone || d.area || '';
    let exits = [];
    if (Array.isArray(d.exits)) exits = d.exits.map(String);
    else if (d.exits && typeof d.exits === 'object') exits = Object.keys(d.exits);
    roomExits.textContent = exits.length ? 'Exits: ' + exits.join(' ') : '';
  }

  // What the panel shows of a connection that has closed is stale: it is
  // emptied, and the next session's GMCP fills it again.
  function clearPanel() {
    healthText.textContent = '–';
    healthBar.style.width = '0';
    healthBar.classList.remove('hurt', 'low');
    roomName.textContent = '–';
    roomZone.textContent = '';
    roomExits.textContent = '';
  }

  // ---- Resume after a reboot ---------------------------------------------

  // The token is kept in sessionStorage, so a reload of the tab during the
  // reboot still comes back, but no other tab or later visit sees it; where
  // storage is refused it lives in this page only.
  let resumeHeld = null;

  function keepResume(d) {
    if (!d || typeof d.token !== 'string' || d.token === '') return;
    const seconds = Number(d.seconds) > 0 ? Number(d.seconds) : 60;
    resumeHeld = { token: d.token, until: Date.now() + seconds * 1000 };
    try { sessionStorage.setItem(RESUME_KEY, JSON.stringify(resumeHeld)); } catch (e) { /* page only */ }
  }

  // The token still in time, or null.
  function heldResume() {
    let r = resumeHeld;
    try {
      const stored = sessionStorage.getItem(RESUME_KEY);
      if (stored) r = JSON.parse(stored);
    } catch (e) { /* page only */ }
    if (r && typeof r.token === 'string' && Number(r.until) > Date.now()) return r;
    forgetResume();
    return null;
  }

  // Good once: forgotten as soon as it is sent, whatever the answer.
  function forgetResume() {
    resumeHeld = null;
    try { sessionStorage.removeItem(RESUME_KEY); } catch (e) { /* page only */ }
  }

  function scheduleRetry() {
    const delay = Math.min(RETRY_FIRST_MS * 2 ** retries, RETRY_MAX_MS);
    retries++;
    statusEl.textContent = 'Reconnecting…';
    // A little jitter, so every browser of a reboot does not knock at once.
    retryTimer = setTimeout(() => {
      retryTimer = null;
      connect();
    }, delay + Math.random() * 250);
  }

  function onGmcp(pkg, d) {
    if (String(pkg).toLowerCase() === 'core.resume') { keepResume(d); return; }
    if (window.TarnwayMapper) window.TarnwayMapper.gmcp(pkg, d);
    switch (String(pkg).toLowerCase()) {
      case 'char.vitals': showVitals(d); break;
      case 'room.info': showRoom(d); break;
    }
  }

  // ---- Connection ----------------------------------------------------------

  function onFrame(data) {
    let msg = null;
    try { msg = JSON.parse(data); } catch (e) { msg = null; }
    if (!msg || typeof msg !== 'object') { showText(String(data)); return; }
    switch (msg.t) {
      case 'text': showText(String(msg.d ?? '')); break;
      case 'prompt': setPrompt(String(msg.d ?? '')); break;
      case 'echo': setEcho(msg.d !== false); break;
      case 'gmcp': onGmcp(msg.p, msg.d); break;
    }
  }

  function connect() {
    if (retryTimer !== null) { clearTimeout(retryTimer); retryTimer = null; }
    if (socket) socket.close();
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const ws = new WebSocket(`${scheme}//${location.host}/ws`);
    socket = ws;
    if (retries === 0) statusEl.textContent = 'Connecting…';
    reconnect.hidden = true;
    clearPanel();
    ws.onopen = () => {
      if (ws !== socket) return;
      retries = 0;
      statusEl.textContent = 'Connected';
      setEcho(true);
      setConnected(true);
      const r = heldResume();
      if (r) {
        forgetResume();
        ws.send(JSON.stringify({ t: 'gmcp', p: 'Core.Resume', d: { token: r.token } }));
      }
    };
    ws.onmessage = (ev) => { if (ws === socket) onFrame(ev.data); };
    ws.onclose = () => {
      if (ws !== socket) return;
      setEcho(true);
      setPrompt('');
      clearPanel();
      setConnected(false);
      // A server that gave a token is coming back: try until it is there
      // or the token is too old.
      if (heldResume()) {
        if (retries === 0) showNote('The server is restarting; reconnecting…', 'note');
        scheduleRetry();
        reconnect.hidden = true;
        return;
      }
      retries = 0;
      statusEl.textContent = 'Disconnected';
      showNote('Connection closed.', 'note');
      reconnect.focus();
    };
  }

  reconnect.addEventListener('click', () => {
    Object.assign(style, { bold: false, fg: -1, bg: -1 });
    retries = 0;
    connect();
  });

  connect();
})();
