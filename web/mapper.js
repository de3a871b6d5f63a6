// The mapper panel of the Tarnway web client: draws the rooms the player
// has seen, from GMCP Room.Info (room number, name, zone, exits by short
// direction), on a grid laid out by the exits' directions; up and down are
// marks on a room, not places on the grid. The current room is highlighted.
// Each character's map is kept in the browser's local storage under its
// name (from Char.Name). The panel can be hidden; nothing in it ever takes
// keyboard focus from the input line, and the drawing is an image whose
// text alternative names the current room and its exits.
//
// client.js hands every GMCP message on: TarnwayMapper.gmcp(package, data).
'use strict';

window.TarnwayMapper = (function () {
  const STORE_PREFIX = 'tarnway.map.';       // + character name
  const HIDDEN_KEY = 'tarnway.map.hidden';   // "1" while the panel is hidden
  const MAX_ROOMS = 5000;                    // kept per character
  const CELL = 40;                           // grid cell in SVG units
  const ROOM = 24;                           // room square
  const VIEW = 5;                            // cells across the view
  const SVG_NS = 'http://www.w3.org/2000/svg';

  // Grid steps of the eight compass exits; up and down stay in place.
  const STEP = {
    n: [0, -1], ne: [1, -1], e: [1, 0], se: [1, 1],
    s: [0, 1], sw: [-1, 1], w: [-1, 0], nw: [-1, -1],
  };
  const NAMES = {
    n: 'north', ne: 'northeast', e: 'east', se: 'southeast', s: 'south',
    sw: 'southwest', w: 'west', nw: 'northwest', u: 'up', d: 'down',
  };
  const ORDER = ['n', 'ne', 'e', 'se', 's', 'sw', 'w', 'nw', 'u', 'd'];

  const panel = document.getElementById('map-panel');
  const toggle = document.getElementById('map-toggle');
  const svg = document.getElementById('map');
  if (!panel || !toggle || !svg) {
    return { gmcp() {} };
  }

  let character = '';       // whose map this is; '' until Char.Name
  let map = emptyMap();

  function emptyMap() {
    return { rooms: {}, current: null };
  }

  // ---- Storage ---------------------------------------------------------

  function storage() {
    try { return window.localStorage; } catch (e) { return null; }
  }

  function load(name) {
    const s = storage();
    if (!s) return emptyMap();
    try {
      const m = JSON.parse(s.getItem(STORE_PREFIX + name) || 'null');
      if (m && typeof m === 'object' && m.rooms && typeof m.rooms === 'object') {
        return { rooms: m.rooms, current: m.current ?? null };
      }
    } catch (e) { /* a damaged entry starts a new map */ }
    return emptyMap();
  }

  function save() {
    const s = storage();
    if (!s || !character) return;
    try {
      s.setItem(STORE_PREFIX + character, JSON.stringify(map));
    } catch (e) { /* storage full or refused: the map lives in the page */ }
  }

  // ---- Layout ----------------------------------------------------------

  function key(x, y) { return x + ',' + y; }

  function occupied() {
    const cells = new Map();
    for (const r of Object.values(map.rooms)) cells.set(key(r.x, r.y), r.num);
    return cells;
  }

  // The nearest free cell to (x, y), searched in growing squares.
  function freeCell(x, y, cells) {
    for (let ring = 0; ring < 100; ring++) {
      for (let dy = -ring; dy <= ring; dy++) {
        for (let dx = -ring; dx <= ring; dx++) {
          if (Math.max(Math.abs(dx), Math.abs(dy)) !== ring) continue;
          if (!cells.has(key(x + dx, y + dy))) return [x + dx, y + dy];
        }
      }
    }
    return [x, y];
  }

  // Where a room first seen goes: one step from a known room whose exit
  // leads here (the room just left first), else beside the drawing.
  function place(num) {
    const cells = occupied();
    const from = [];
    if (map.current !== null && map.rooms[map.current]) {
      from.push(map.rooms[map.current]);
    }
    for (const r of Object.values(map.rooms)) if (r !== from[0]) from.push(r);
    for (const r of from) {
      for (const dir of ORDER) {
        if (r.exits[dir] !== num) continue;
        const step = STEP[dir] || [0, 0];
        const want = [r.x + step[0], r.y + step[1]];
        const taken = cells.get(key(want[0], want[1]));
        if (taken === undefined || taken === num) return want;
        return freeCell(want[0], want[1], cells);
      }
    }
    if (cells.size === 0) return [0, 0];
    let maxX = -Infinity;
    for (const r of Object.values(map.rooms)) maxX = Math.max(maxX, r.x);
    return freeCell(maxX + 2, 0, cells);
  }

  function exitsOf(d) {
    const exits = {};
    if (d.exits && typeof d.exits === 'object' && !Array.isArray(d.exits)) {
      for (const [dir, to] of Object.entries(d.exits)) {
        const n = Number(to);
        if (NAMES[dir] && Number.isFinite(n)) exits[dir] = n;
      }
    }
    return exits;
  }

  function forget() {
    // Keeps the map bounded: the rooms farthest from here go first.
    const rooms = Object.values(map.rooms);
    if (rooms.length <= MAX_ROOMS) return;
    const here = map.rooms[map.current] || { x: 0, y: 0 };
    rooms.sort((a, b) =>
      (Math.abs(b.x - here.x) + Math.abs(b.y - here.y)) -
      (Math.abs(a.x - here.x) + Math.abs(a.y - here.y)));
    for (const r of rooms.slice(0, rooms.length - MAX_ROOMS)) {
      delete map.rooms[r.num];
    }
  }

  function roomInfo(d) {
    if (!d || typeof d !== 'object') return;
    const num = Number(d.num);
    if (!Number.isFinite(num)) return;
    let room = map.rooms[num];
    if (!room) {
      const [x, y] = place(num);
      room = { num, x, y };
      map.rooms[num] = room;
    }
    room.name = String(d.name ?? '');
    room.zone = String(d.zone ?? d.area ?? '');
    room.exits = exitsOf(d);
    map.current = num;
    forget();
    save();
    draw();
  }

  // ---- Drawing ---------------------------------------------------------

  function el(name, attrs, parent) {
    const e = document.createElementNS(SVG_NS, name);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
    if (parent) parent.appendChild(e);
    return e;
  }

  function describe(room) {
    if (!room) return 'Map: no rooms seen yet.';
    const exits = ORDER.filter((d) => room.exits[d] !== undefined)
      .map((d) => NAMES[d]);
    const where = room.zone ? `${room.name}, ${room.zone}` : room.name;
    const seen = Object.keys(map.rooms).length;
    return `Map: you are in ${where}. ` +
      (exits.length ? `Exits: ${exits.join(', ')}. ` : 'No exits. ') +
      `${seen} room${seen === 1 ? '' : 's'} seen.`;
  }

  function draw() {
    const here = map.rooms[map.current];
    const text = describe(here);
    svg.setAttribute('aria-label', text);
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    el('title', {}, svg).textContent = text;
    const cx = here ? here.x : 0;
    const cy = here ? here.y : 0;
    const half = (VIEW * CELL) / 2;
    svg.setAttribute('viewBox',
      `${cx * CELL - half} ${cy * CELL - half} ${VIEW * CELL} ${VIEW * CELL}`);

    const links = el('g', { class: 'map-links' }, svg);
    const rooms = el('g', { class: 'map-rooms' }, svg);
    const inView = (r) => Math.abs(r.x - cx) <= VIEW && Math.abs(r.y - cy) <= VIEW;
    for (const r of Object.values(map.rooms)) {
      if (!inView(r)) continue;
      const x = r.x * CELL;
      const y = r.y * CELL;
      for (const [dir, to] of Object.entries(r.exits || {})) {
        const step = STEP[dir];
        if (!step) continue;
        const other = map.rooms[to];
        // A line to a neighbour drawn where it is; a stub where the room
        // beyond is unseen or lies elsewhere on the grid.
        const adjacent = other && other.x === r.x + step[0] &&
          other.y === r.y + step[1];
        const len = adjacent ? CELL / 2 : CELL / 3;
        el('line', {
          x1: x, y1: y, x2: x + step[0] * len, y2: y + step[1] * len,
          class: adjacent ? 'map-link' : 'map-link map-stub',
        }, links);
      }
      let cls = r.num === map.current ? 'map-room current' : 'map-room';
      // Rooms of another zone than the current one are drawn fainter.
      if (here && r.zone !== here.zone) cls += ' other-zone';
      const g = el('g', { class: cls, 'data-num': r.num }, rooms);
      el('rect', {
        x: x - ROOM / 2, y: y - ROOM / 2, width: ROOM, height: ROOM, rx: 3,
      }, g);
      el('title', {}, g).textContent = r.name;
      if (r.exits && r.exits.u !== undefined) {
        el('path', {
          class: 'map-mark',
          d: `M ${x - 5} ${y - 2} L ${x} ${y - 8} L ${x + 5} ${y - 2} Z`,
        }, g);
      }
      if (r.exits && r.exits.d !== undefined) {
        el('path', {
          class: 'map-mark',
          d: `M ${x - 5} ${y + 2} L ${x} ${y + 8} L ${x + 5} ${y + 2} Z`,
        }, g);
      }
    }
  }

  // ---- Hiding ----------------------------------------------------------

  function setHidden(hidden) {
    panel.hidden = hidden;
    toggle.setAttribute('aria-expanded', hidden ? 'false' : 'true');
    toggle.textContent = hidden ? 'Show map' : 'Hide map';
    const s = storage();
    if (s) {
      try { s.setItem(HIDDEN_KEY, hidden ? '1' : '0'); } catch (e) { /* */ }
    }
  }

  // A click must not move focus off the input line; keyboard users can
  // still reach the button with Tab.
  toggle.addEventListener('mousedown', (ev) => ev.preventDefault());
  toggle.addEventListener('click', () => setHidden(!panel.hidden));
  {
    const s = storage();
    let hidden = false;
    try { hidden = s ? s.getItem(HIDDEN_KEY) === '1' : false; } catch (e) { /* */ }
    setHidden(hidden);
  }
  draw();

  // ---- GMCP ------------------------------------------------------------

  function charName(d) {
    const name = d && typeof d === 'object' ? String(d.name ?? '') : '';
    if (!name || name === character) return;
    // Rooms seen before the first name came belong to this character too;
    // another character starts from its own map.
    const before = character ? emptyMap() : map;
    character = name;
    map = load(name);
    for (const [num, r] of Object.entries(before.rooms)) {
      if (!map.rooms[num]) {
        const [x, y] = place(Number(num));
        map.rooms[num] = Object.assign({}, r, { x, y });
      }
    }
    if (before.current !== null) map.current = before.current;
    save();
    draw();
  }

  return {
    gmcp(pkg, d) {
      switch (String(pkg).toLowerCase()) {
        case 'char.name': charName(d); break;
        case 'room.info': roomInfo(d); break;
      }
    },
  };
})();
